// A list of objects in one run (--batch), against loopback fixture servers:
// IANA, two TLD registries, a regional registry for an address and an AS
// number, a TLD whose registry runs RDAP alone, and one IANA refers to a
// registry that cannot be reached. The output in list order, text and
// JSON Lines; what each server received; one connection to the RDAP host;
// servers that limit; an interrupted run, and its resumption.

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "e2e/scenario.hpp"
#include "fixture/http_fixture_server.hpp"
#include "fixture/run_in_process.hpp"
#include "fixture/run_program.hpp"
#include "support/json_schema.hpp"

namespace regscope::test_support {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string whois_answer(const std::string& object) {
  return "domain: " + object + "\nregistrar: Example Registrar\n";
}

FixtureScript answering(std::map<std::string, std::string> answers) {
  FixtureScript script = standard_server("% no entries found\n");
  for (auto& [query, answer] : answers) script.by_query[query] = {std::move(answer)};
  return script;
}

std::string iana_refers(const std::string& host, const std::string& block = {}) {
  return "% IANA WHOIS server\n\nrefer:        " + host + "\n\n" + block;
}

const std::string IANA_NAMES_NO_SERVER = "% IANA WHOIS server\n\ndomain:       EXAMPLE\n\nwhois:\n";

std::string rdap_domain(const std::string& name) {
  return R"({"objectClassName":"domain","ldhName":")" + name + R"(","status":["active"]})";
}

std::vector<std::string> sorted(std::vector<std::string> items) {
  std::sort(items.begin(), items.end());
  return items;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The registries of the lists below, all on the port of the first: a
// registry is asked on the port of the IANA server that named it.
class Registries {
 public:
  Registries() {
    com_ = std::make_unique<FixtureServer>(FixtureScript{});
    const uint16_t port = com_->port();
    org_ = std::make_unique<FixtureServer>(FixtureScript{}, port);
    rir_ = std::make_unique<FixtureServer>(FixtureScript{}, port);
    iana_ = std::make_unique<FixtureServer>(FixtureScript{}, port);
    down_ = refusing_address(port);
    com_->set_script(answering({{"a.com", whois_answer("A.COM")},
                                {"b.com", whois_answer("B.COM")},
                                {"slow.com", whois_answer("SLOW.COM")}}));
    org_->set_script(answering({{"c.org", whois_answer("C.ORG")}}));
    rir_->set_script(answering({{"192.0.2.7", "inetnum: 192.0.2.0 - 192.0.2.255\nnetname: DOC\n"},
                                {"AS64496", "aut-num: AS64496\nas-name: DOC-AS\n"}}));
    const std::string com = iana_refers(com_->address(), "domain:       COM\n");
    iana_->set_script(answering({
        {"a.com", com},
        {"b.com", com},
        {"slow.com", com},
        {"c.org", iana_refers(org_->address(), "domain:       ORG\n")},
        {"a.example", IANA_NAMES_NO_SERVER},
        {"b.example", IANA_NAMES_NO_SERVER},
        {"192.0.2.7", iana_refers(rir_->address(), "inetnum:      192.0.0.0 - 192.255.255.255\n")},
        {"AS64496", iana_refers(rir_->address(), "as-block:     AS64496 - AS64511\n")},
        {"x.down", iana_refers(down_, "domain:       DOWN\n")},
    }));
    http_ = std::make_unique<HttpFixtureServer>(Routes{
        {"/bootstrap/dns.json",
         {200, R"({"version":"1.0","services":[[["example"],["${base}/rdap/"]]]})"}},
        {"/rdap/domain/a.example", {200, rdap_domain("a.example")}},
        {"/rdap/domain/b.example", {200, rdap_domain("b.example")}},
    });
    http_->keep_alive(true);
  }

  std::map<std::string, std::string> env() const {
    return {{"REGSCOPE_IANA_HOST", iana_->endpoint()},
            {"REGSCOPE_RDAP_BOOTSTRAP", http_->base_url() + "/bootstrap/"}};
  }
  uint16_t port() const { return com_->port(); }
  const std::string& base() const { return http_->base_url(); }
  const std::string& down() const { return down_; }
  FixtureServer& com() { return *com_; }
  FixtureServer& org() { return *org_; }
  FixtureServer& rir() { return *rir_; }
  FixtureServer& iana() { return *iana_; }
  HttpFixtureServer& http() { return *http_; }

 private:
  using Routes = std::map<std::string, HttpFixtureReply>;
  std::unique_ptr<FixtureServer> com_;
  std::unique_ptr<FixtureServer> org_;
  std::unique_ptr<FixtureServer> rir_;
  std::unique_ptr<FixtureServer> iana_;
  std::unique_ptr<HttpFixtureServer> http_;
  std::string down_;
};

// A list in a file of its own, removed with it.
class ListFile {
 public:
  explicit ListFile(const std::string& text) {
    char pattern[] = "/tmp/regscope-list-XXXXXX";
    const int fd = ::mkstemp(pattern);
    if (fd >= 0) ::close(fd);
    path_ = pattern;
    std::ofstream(path_, std::ios::binary) << text;
  }
  ~ListFile() { ::unlink(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Every kind of object, a comment, a blank line, a malformed name and a
// registry that cannot be reached; the second of a TLD after the others.
const std::string MIXED_LIST =
    "# objects of every kind\n"
    "a.com\n"
    "c.org\n"
    "  a.example  \n"
    "192.0.2.7\r\n"
    "\n"
    "AS64496\n"
    "bad..name\n"
    "x.down\n"
    "b.com\n"
    "b.example\n";

const std::vector<std::string> MIXED_OBJECTS = {"a.com",     "c.org",   "a.example",
                                                "192.0.2.7", "AS64496", "bad..name",
                                                "x.down",    "b.com",   "b.example"};

// What every server of the mixed list received: IANA once for each TLD
// and block (never again for b.com or b.example), each registry the plain
// query of each of its objects, the RDAP host its bootstrap file once and
// each record, over one connection.
void expect_mixed_wire(Registries& world) {
  EXPECT_EQ(sorted(world.iana().requests()),
            sorted({"a.com\r\n", "c.org\r\n", "a.example\r\n", "192.0.2.7\r\n", "AS64496\r\n",
                    "x.down\r\n"}));
  EXPECT_EQ(sorted(world.com().requests()), sorted({"a.com\r\n", "b.com\r\n"}));
  EXPECT_EQ(world.org().requests(), std::vector<std::string>{"c.org\r\n"});
  EXPECT_EQ(sorted(world.rir().requests()), sorted({"192.0.2.7\r\n", "AS64496\r\n"}));
  const auto paths = world.http().paths();
  ASSERT_FALSE(paths.empty());
  EXPECT_EQ(paths.front(), "/bootstrap/dns.json");
  EXPECT_EQ(sorted(std::vector<std::string>(paths.begin() + 1, paths.end())),
            sorted({"/rdap/domain/a.example", "/rdap/domain/b.example"}));
  EXPECT_EQ(world.http().connections(), 1);
}

TEST(Batch, TextFramesEachObjectInListOrder) {
  Registries world;
  const ListFile list(MIXED_LIST);
  const ProgramRun run =
      run_binary({"--no-server-color", "--batch", list.path(), "--parallel", "4"}, world.env());
  const std::string rdap =
      "class: domain\nstatus: active\n\nrdap-source: " + world.base() + "/rdap/domain/";
  const std::string down = world.down() + ":" + std::to_string(world.port());
  EXPECT_EQ(run.out, "% Query: a.com\n" + whois_answer("A.COM") +
                         "\n"
                         "% Query: c.org\n" +
                         whois_answer("C.ORG") +
                         "\n"
                         "% Query: a.example\n"
                         "domain: a.example\n" +
                         rdap + "a.example\n" +
                         "\n"
                         "% Query: 192.0.2.7\n"
                         "inetnum: 192.0.2.0 - 192.0.2.255\nnetname: DOC\n"
                         "\n"
                         "% Query: AS64496\n"
                         "aut-num: AS64496\nas-name: DOC-AS\n"
                         "\n"
                         "% Query: bad..name\n"
                         "error: \"bad..name\" has an empty label: it has two dots in a row\n"
                         "\n"
                         "% Query: x.down\n"
                         "Query failed: Cannot connect to WHOIS server: " +
                         down +
                         "\n"
                         "\n"
                         "% Query: b.com\n" +
                         whois_answer("B.COM") +
                         "\n"
                         "% Query: b.example\n"
                         "domain: b.example\n" +
                         rdap + "b.example\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 1);
  expect_mixed_wire(world);
}

TEST(Batch, JsonLinesHoldOneDocumentForEachObjectInListOrder) {
  Registries world;
  const ProgramRun run = run_binary({"--json", "--batch", "-"}, world.env(), {.input = MIXED_LIST});
  EXPECT_EQ(run.status, 1);
  const auto lines = lines_of(run.out);
  ASSERT_EQ(lines.size(), MIXED_OBJECTS.size()) << run.out;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Json document = Json::parse(lines[i]);
    // One line each, the query first.
    EXPECT_EQ(lines[i].rfind("{\"query\": ", 0), 0u) << lines[i];
    EXPECT_EQ(document.at("schema"), 1);
    EXPECT_EQ(document.at("query"), MIXED_OBJECTS[i]);
    const bool failed = MIXED_OBJECTS[i] == "bad..name" || MIXED_OBJECTS[i] == "x.down";
    EXPECT_EQ(document.contains("error"), failed) << lines[i];
    EXPECT_EQ(document.at("answers").empty(), failed) << lines[i];
  }
  EXPECT_EQ(Json::parse(lines[2]).at("protocol"), "rdap");
  EXPECT_EQ(Json::parse(lines[3]).at("fields").at("network").at("name"), "DOC") << lines[3];
  EXPECT_EQ(Json::parse(lines[5]).at("error"),
            (Json{{"kind", "local"},
                  {"message", "\"bad..name\" has an empty label: it has two dots in a row"}}));
  const Json down = Json::parse(lines[6]).at("error");
  EXPECT_EQ(down.at("kind"), "refused");
  EXPECT_EQ(down.at("message"),
            "Cannot connect to WHOIS server: " + world.down() + ":" + std::to_string(world.port()));
  // The failures are said on standard error as well, as a run of one says them.
  EXPECT_EQ(run.err,
            "error: \"bad..name\" has an empty label: it has two dots in a row\n"
            "Query failed: Cannot connect to WHOIS server: " +
                world.down() + ":" + std::to_string(world.port()) + "\n");
  expect_mixed_wire(world);
  REGSCOPE_EXPECT_SCHEMA_VALID(lines);
}

TEST(Batch, ALineThatCannotBeAnObjectFailsAloneByItsNumber) {
  Registries world;
  const ProgramRun run = run_binary({"--no-server-color", "--batch", "-"}, world.env(),
                                    {.input = "a.com\nb\xfc.com\n" + std::string(3000, 'x') + "\n"});
  EXPECT_EQ(run.out, "% Query: a.com\n" + whois_answer("A.COM") +
                         "\n% Query: (line 2)\n"
                         "error: line 2 of the list: the line is not UTF-8 text (is the list in "
                         "another encoding?)\n"
                         "\n% Query: (line 3)\n"
                         "error: line 3 of the list: the line is longer than 2048 bytes\n");
  EXPECT_EQ(run.status, 1);
}

TEST(Batch, AnEmptyListPrintsNothing) {
  Registries world;
  const ProgramRun run =
      run_binary({"--json", "--batch", "-"}, world.env(), {.input = "# nothing\n\n"});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(world.iana().requests().empty());
}

TEST(Batch, UsageErrorsOfTheRunExitTwo) {
  Registries world;
  const ProgramRun missing = run_binary({"--batch", "/nonexistent/list"}, world.env());
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err,
            "error: cannot open /nonexistent/list: No such file or directory "
            "(/nonexistent/list)\n");
  const ListFile list("a.com\n");
  const ProgramRun folder = run_binary({"--batch", list.path(), "--resume", "/"}, world.env());
  EXPECT_EQ(folder.status, 2);
  EXPECT_NE(folder.err.find("error: cannot read /"), std::string::npos) << folder.err;
  EXPECT_TRUE(world.iana().requests().empty());
}

// A server that limits: the registry answers a query that comes sooner
// than 150 ms after the one before with a quota text, the RDAP host
// answers its record's first request 429 with Retry-After. Each is held,
// asked again, and its answer is the object's.
TEST(Batch, ServersThatLimitAreHeldAndAskedAgain) {
  Registries world;
  FixtureScript com =
      answering({{"a.com", whois_answer("A.COM")}, {"b.com", whois_answer("B.COM")}});
  com.limit =
      QueryLimit{std::chrono::milliseconds(150), {"%ERROR:201: access denied for 127.0.0.1\n"}};
  world.com().set_script(com);
  HttpFixtureReply limited{429, R"({"title":"slow down"})", {{"Retry-After", "1"}}};
  world.http().set_routes({
      {"/bootstrap/dns.json",
       {200, R"({"version":"1.0","services":[[["example"],["${base}/rdap/"]]]})"}},
      {"/rdap/domain/a.example", {200, rdap_domain("a.example"), {}, false, 0, {}, {limited}}},
  });
  const ListFile list("a.com\nb.com\na.example\n");
  const ProgramRun run = run_binary({"-v", "--json", "--batch", list.path()}, world.env());
  EXPECT_EQ(run.status, 0) << run.err;
  const auto lines = lines_of(run.out);
  ASSERT_EQ(lines.size(), 3u) << run.out;
  for (const auto& line : lines) EXPECT_FALSE(Json::parse(line).contains("error")) << line;
  // Never a quota text as an answer.
  EXPECT_EQ(run.out.find("access denied"), std::string::npos);
  EXPECT_EQ(world.com().requests().size(), 3u);
  EXPECT_EQ(world.com().limited(), 1u);
  EXPECT_NE(run.err.find("because it answered \"access denied\""), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Rate limit: held " + world.base().substr(std::string("http://").size()) +
                         " until "),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("(1 s) because it answered 429 Too Many Requests with Retry-After: 1"),
            std::string::npos)
      << run.err;
}

// Ctrl-C after the first line: the run stops at once, though a server
// holds a lookup without a word, and what it wrote is whole. Run again
// with --resume, it asks only what is left.
TEST(Batch, AnInterruptedRunStopsCleanlyAndResumes) {
  Registries world;
  FixtureScript org = answering({{"c.org", whois_answer("C.ORG")}});
  org.by_query["slow.org"].mode = ReplyMode::Silent;
  world.org().set_script(org);
  FixtureScript iana = answering({});
  iana.reply = {iana_refers(world.com().address(), "domain:       COM\n")};
  iana.by_query["slow.org"] = {iana_refers(world.org().address(), "domain:       ORG\n")};
  world.iana().set_script(iana);
  // The first object's registry is not the silent one: nothing keeps its
  // line from being written first.
  const ListFile list("a.com\nslow.org\nb.com\n");
  const ProgramRun first =
      run_binary({"--json", "--batch", list.path()}, world.env(), {.interrupt_after_lines = 1});
  EXPECT_EQ(first.status, 128 + SIGINT);
  const auto written = lines_of(first.out);
  ASSERT_EQ(written.size(), 1u) << first.out << first.err;
  EXPECT_EQ(Json::parse(written[0]).at("query"), "a.com");
  EXPECT_EQ(first.out.back(), '\n');

  org.by_query["slow.org"] = {whois_answer("SLOW.ORG")};
  world.org().set_script(org);
  const ListFile resumed(first.out);
  const auto com_before = world.com().requests().size();
  const ProgramRun second =
      run_binary({"--json", "--batch", list.path(), "--resume", resumed.path()}, world.env());
  EXPECT_EQ(second.status, 0) << second.err;
  const auto rest = lines_of(second.out);
  ASSERT_EQ(rest.size(), 2u) << second.out;
  EXPECT_EQ(Json::parse(rest[0]).at("query"), "slow.org");
  EXPECT_EQ(Json::parse(rest[1]).at("query"), "b.com");
  // a.com was answered: it is not asked again.
  const auto requests = world.com().requests();
  EXPECT_EQ(std::vector<std::string>(requests.begin() + static_cast<std::ptrdiff_t>(com_before),
                                     requests.end()),
            std::vector<std::string>{"b.com\r\n"});
}

// A file of an earlier run whose last line was torn: that object is asked
// again, and the run appending to the file begins with a line end, so
// that its first document does not join the torn one.
TEST(Batch, ResumingAFileTornMidLineBeginsALineOfItsOwn) {
  Registries world;
  char pattern[] = "/tmp/regscope-resume-XXXXXX";
  const int fd = ::mkstemp(pattern);
  ASSERT_GE(fd, 0);
  const std::string earlier =
      R"({"schema":1,"query":"a.com","answers":[]})"
      "\n"
      R"({"schema":1,"query":"x.down","error":{"kind":"refused","message":"m"}})"
      "\n"
      R"({"schema":1,"query":"c.org","ans)";
  ASSERT_EQ(::write(fd, earlier.data(), earlier.size()), static_cast<ssize_t>(earlier.size()));
  const ListFile list("a.com\nx.down\nc.org\n");
  auto env = world.env();
  const ProgramRun run =
      run_in_process({"--json", "--batch", list.path(), "--resume", pattern}, env, {}, fd);
  ::close(fd);
  ::unlink(pattern);
  EXPECT_EQ(run.status, 1);
  ASSERT_FALSE(run.out.empty());
  EXPECT_EQ(run.out.front(), '\n');
  const auto lines = lines_of(run.out.substr(1));
  ASSERT_EQ(lines.size(), 2u) << run.out;
  EXPECT_EQ(Json::parse(lines[0]).at("query"), "x.down");
  EXPECT_EQ(Json::parse(lines[1]).at("query"), "c.org");
  EXPECT_TRUE(world.com().requests().empty());
}

}  // namespace
}  // namespace regscope::test_support
