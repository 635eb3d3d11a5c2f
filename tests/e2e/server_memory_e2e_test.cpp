// What a lookup remembers of servers, run after run against the same
// fixture servers and the same cache folder: the connections each server
// sees, the verbose lines, stale memories healing within the run, and a
// cache that is damaged, foreign or shared.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include <re2/re2.h>

#include "e2e/scenario.hpp"
#include "fixture/http_fixture_server.hpp"
#include "fixture/rdap_documents.hpp"
#include "support/case_name.hpp"
#include "support/parsed_query.hpp"
#include "whois/server_memory.hpp"

namespace regscope::test_support {
namespace {

namespace fs = std::filesystem;

// Plays the same lookup several times against fixture servers that outlive each run, so that what
// one run stores in the cache folder shapes the connections of the next. A Network owns the
// servers and the folder; run_steps applies a Step's changes to it, starts the program, then
// compares output, errors, status and the requests that came in since the last reading. The table
// CASES goes through that loop as a parameterized test. The tests below it work on a Network
// directly, because they spoil the cache file between runs, add an HTTP server or start many runs
// at once.
const std::string ANSWER = "domain: EXAMPLE.COM\nnserver: a.iana-servers.net\n";
// Offers the two schemes that the cases ask for: a plain run is expected to send scheme=S, one
// with --mtf scheme=mtf.
const std::string CAPABILITIES = "X-WHOIS-COLOR-SUPPORT: v1.1 schemes=S,mtf\r\n";
// Ends in a line feed of its own, yet the tests expect one more after it in the output; ANSWER on
// the default road is expected exactly as it stands.
const std::string COLORED = "\x1b[36mdomain:\x1b[0m EXAMPLE.COM\n";

// The remark and the empty line come first, so the lines a case passes in form a paragraph of
// their own.
FixtureScript iana_answer(std::string answer) {
  return standard_server("% IANA WHOIS server\n\n" + std::move(answer));
}
// Leaves the address as a placeholder, since no server has one while the tables are built:
// "registry" gives "refer:        ${registry}", which Network::set_script fills in. The domain
// line says COM whatever was asked; the runs for example.t0 and its siblings still expect their
// referral under the TLD of the query.
FixtureScript iana_referring_to(const std::string& role) {
  return iana_answer("refer:        ${" + role + "}\n\ndomain:       COM\n");
}
// The request still arrives and counts on the wire before the connection breaks. That sets it
// apart from Network::stop, after which the role can record nothing.
FixtureScript resetting() {
  FixtureScript script;
  script.reply.mode = ReplyMode::Reset;
  return script;
}

// Roles the program finds through its environment. A role outside this table, such as "registry"
// or "moved", is reached only if an answer or a cache entry names it.
const std::map<std::string, std::string> BUILTIN_ROLES = {
    {"iana", "REGSCOPE_IANA_HOST"},
    {"ripe", "REGSCOPE_DEFAULT_REFERRAL_HOST"},
    {"radb", "REGSCOPE_RADB_HOST"},
};

// Fixture servers on one port (a registry is asked on the port of the IANA
// server that named it) and a cache folder of their own, for several runs.
class Network {
 public:
  // Works in two passes because scripts may name any role's address. The first pass starts each
  // server with an empty script: the first asks for port 0, learns the port it was given, and the
  // others are then opened on that same port. Once each address and the port are in placeholders_,
  // the second pass expands and installs the scripts.
  explicit Network(const std::map<std::string, FixtureScript>& roles) {
    uint16_t port = 0;
    for (const auto& [role, script] : roles) {
      auto server = std::make_unique<FixtureServer>(FixtureScript{}, port);
      port = server->port();
      placeholders_[role] = server->address();
      servers_[role] = std::move(server);
    }
    placeholders_["port"] = std::to_string(port);
    for (const auto& [role, script] : roles) set_script(role, script);
    // mkdtemp writes the final name over the six X characters, so the pattern has to be a writable
    // array and not a string literal. The folder it makes is open to its owner alone, which the
    // cases on foreign files and folders start from.
    char pattern[] = "/tmp/regscope_memory_e2e_XXXXXX";
    cache_home_ = ::mkdtemp(pattern);
  }
  ~Network() {
    // The overload with an error code reports a failed removal there instead of throwing out of
    // the destructor.
    std::error_code ignored;
    fs::remove_all(cache_home_, ignored);
  }

  // Expands on each call, so a script given in the middle of a case may name any role. The role
  // must exist, or at() throws, and must not have been stopped, since stop leaves an empty pointer
  // under its name.
  void set_script(const std::string& role, const FixtureScript& script) {
    servers_.at(role)->set_script(test_support::expand(script, placeholders_));
  }
  // The server goes away: its address refuses from now on.
  void stop(const std::string& role) {
    // The server's log goes away with it, so the count of requests already reported starts over.
    // Requests not yet fetched by new_requests are lost here; run_steps has fetched them at the
    // end of the step before.
    seen_[role] = 0;
    // Only the pointer is emptied: the key and the placeholder stay. A stopped built-in role
    // therefore still gets its variable in run, and expected texts can still spell the address
    // that now refuses.
    servers_.at(role).reset();
  }
  // The qualified name is needed because this member hides the free function of the same name
  // inside the class.
  std::string expand(const std::string& text) const {
    return test_support::expand(text, placeholders_);
  }
  const std::string& cache_home() const { return cache_home_; }
  // Must agree with the XDG_CACHE_HOME that run sets: the program keeps its file in the folder
  // "regscope" below it.
  std::string memory_file() const {
    return cache_home_ + "/regscope/" + std::string(MEMORY_FILE_NAME);
  }

  // Reads the members and changes none, which lets the concurrent tests call it from many threads
  // on one Network. The environment comes by value, so each call adds its variables to a copy of
  // its own.
  ProgramRun run(const std::vector<std::string>& args,
                 std::map<std::string, std::string> env = {}) const {
    std::vector<std::string> expanded;
    for (const auto& arg : args) expanded.push_back(expand(arg));
    // Set after the caller's values and so wins over them: no run of a test can reach another
    // cache folder.
    env["XDG_CACHE_HOME"] = cache_home_;
    for (const auto& [role, variable] : BUILTIN_ROLES) {
      // For "iana" this builds "${iana}:${port}" and expands it to the address and the shared
      // port. The same text is the key under which a referral is stored, as the planted entry and
      // the last test spell it.
      if (servers_.count(role)) env[variable] = expand("${" + role + "}:${port}");
    }
    return run_binary(expanded, env);
  }

  // The requests each server received since the last call.
  std::map<std::string, std::vector<std::string>> new_requests() {
    // A role with nothing new gets no key at all. Comparing the whole map therefore also proves
    // that each role missing from the expected map stayed silent.
    std::map<std::string, std::vector<std::string>> fresh;
    for (const auto& [role, server] : servers_) {
      if (!server) continue;
      const auto all = server->requests();
      // Stores the new count and hands back the old one in one step. With 2 requests reported and
      // 3 in the log, seen is 2, the stored count becomes 3, and only the request at index 2 is
      // copied.
      const size_t seen = std::exchange(seen_[role], all.size());
      if (all.size() > seen) fresh[role].assign(all.begin() + seen, all.end());
    }
    return fresh;
  }

 private:
  // Holds an empty pointer for a role that was stopped, so whoever walks the map has to check for
  // it, as new_requests does.
  std::map<std::string, std::unique_ptr<FixtureServer>> servers_;
  std::map<std::string, std::string> placeholders_;
  // Requests already reported, by role. A role not yet counted starts at zero through operator[].
  std::map<std::string, size_t> seen_;
  std::string cache_home_;
};

// The minute a memory was stored changes from run to run.
std::string without_times(const std::string& text) {
  // Turns "from 2001-02-03 04:05 UTC" into "from TIME", the form the expected logs use. The
  // pattern is static, so it is compiled once for all calls.
  static const RE2 TIME("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2} UTC");
  std::string out = text;
  RE2::GlobalReplace(&out, TIME, "TIME");
  return out;
}

// One run of a case. Before it, servers may go away or change their
// script; after it, each server must have received exactly `wire`.
struct Step {
  std::vector<std::string> args;
  // Requests are compared in order within a role. The order between roles is not checked, since
  // both sides are maps sorted by role name: listing the registry before IANA only tells the
  // reader what should happen.
  std::map<std::string, std::vector<std::string>> wire;
  std::optional<std::string> out;  // checked when given, times written TIME
  // Checked on every step, unlike out: left empty, it demands that the run wrote nothing to its
  // error stream.
  std::string err;
  int status = 0;
  // Like a change of script, this lasts: the role stays away for the remaining steps of the case.
  std::vector<std::string> stop;
  // Applied after stop and before the run, and in force until a later step replaces them. They may
  // hold placeholders.
  std::map<std::string, FixtureScript> scripts;
};

// All steps share one Network and so one cache, which starts empty. What a step expects depends on
// all the steps before it.
struct MemoryCase {
  std::string name;
  std::map<std::string, FixtureScript> roles;
  std::vector<Step> steps;
};

// GoogleTest finds this by its argument type and prints the name for a failed case, where it would
// otherwise dump the bytes of the object.
void PrintTo(const MemoryCase& c, std::ostream* out) {
  *out << c.name;
}

// Reads the new requests at the end of each step, so that the next one is judged on its own
// connections alone. A caller that ran the program before must empty the log itself first. The
// checks do not stop the loop, so one wrong step can make later ones fail too: look at the first
// run named in the trace.
void run_steps(Network& network, const std::vector<Step>& steps) {
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    SCOPED_TRACE("run " + std::to_string(i + 1));
    for (const auto& role : step.stop) network.stop(role);
    for (const auto& [role, script] : step.scripts) network.set_script(role, script);
    const ProgramRun run = network.run(step.args);
    if (step.out) {
      EXPECT_EQ(without_times(run.out), network.expand(*step.out));
    }
    EXPECT_EQ(run.err, network.expand(step.err));
    EXPECT_EQ(run.status, step.status);
    // A role enters this map only with its first request. An empty list in a step's wire thus
    // means the same as leaving the role out.
    std::map<std::string, std::vector<std::string>> expected;
    for (const auto& [role, requests] : step.wire) {
      for (const auto& request : requests) expected[role].push_back(network.expand(request));
    }
    EXPECT_EQ(network.new_requests(), expected);
  }
}

class ServerMemoryRun : public ::testing::TestWithParam<MemoryCase> {};

// A Network for each case, so no case sees the memory or the requests of another.
TEST_P(ServerMemoryRun, EachServerSeesWhatItShould) {
  Network network(GetParam().roles);
  run_steps(network, GetParam().steps);
}

// The query as it goes over the wire. It is defined above CASES because constants of one file are
// initialised in the order they stand, and the table copies this one and the texts above.
const std::string Q = "example.com\r\n";

const MemoryCase CASES[] = {
    {.name = "a repeated lookup asks the registry once",
     .roles = {{"iana", iana_referring_to("registry")}, {"registry", standard_server(ANSWER)}},
     .steps = {{.args = {"example.com"},
                .wire = {{"iana", {Q}}, {"registry", {PROBE, Q}}},
                .out = ANSWER},
               {.args = {"example.com"}, .wire = {{"registry", {Q}}}, .out = ANSWER},
               {.args = {"www.EXAMPLE.com"}, .wire = {{"registry", {"www.EXAMPLE.com\r\n"}}}},
               // Another TLD: IANA again, yet the registry is known not to render.
               {.args = {"example.net"},
                .wire = {{"iana", {"example.net\r\n"}}, {"registry", {"example.net\r\n"}}}}}},
    {.name = "no cache asks afresh and remembers nothing",
     .roles = {{"iana", iana_referring_to("registry")}, {"registry", standard_server(ANSWER)}},
     .steps = {{.args = {"--no-cache", "example.com"},
                .wire = {{"iana", {Q}}, {"registry", {PROBE, Q}}}},
               {.args = {"example.com", "--no-cache"},
                .wire = {{"iana", {Q}}, {"registry", {PROBE, Q}}}},
               {.args = {"example.com"}, .wire = {{"iana", {Q}}, {"registry", {PROBE, Q}}}},
               {.args = {"--no-cache", "example.com"},
                .wire = {{"iana", {Q}}, {"registry", {PROBE, Q}}}},
               {.args = {"example.com"}, .wire = {{"registry", {Q}}}}}},
    {.name = "the plain road remembers the referral",
     .roles = {{"iana", iana_referring_to("registry")}, {"registry", standard_server(ANSWER)}},
     .steps = {{.args = {"--no-server-color", "example.com"},
                .wire = {{"iana", {Q}}, {"registry", {Q}}}},
               {.args = {"--no-server-color", "example.com"}, .wire = {{"registry", {Q}}}},
               // The plain road never probed: the negotiated road probes now.
               {.args = {"example.com"}, .wire = {{"registry", {PROBE, Q}}}}}},
    {.name = "the registry moved: refused, then IANA, then the new registry",
     .roles = {{"iana", iana_referring_to("registry")},
               {"registry", standard_server(ANSWER)},
               {"moved", standard_server(ANSWER)}},
     .steps = {{.args = {"example.com"}, .wire = {{"iana", {Q}}, {"registry", {PROBE, Q}}}},
               {.args = {"-v", "example.com"},
                .wire = {{"iana", {Q}}, {"moved", {PROBE, Q}}},
                .out = "Query: example.com\n"
                       "IANA referral for .com remembered from TIME\n"
                       "${registry}:${port} renders nothing (remembered)\n"
                       "The remembered registry failed (Cannot connect to WHOIS server: "
                       "${registry}:${port}): asking IANA again\n"
                       "Querying IANA at: ${iana}:${port}\n"
                       "Connecting to: ${iana}:${port}\n"
                       "IANA referred to: ${moved}\n"
                       "Probing color capabilities for: ${moved}:${port}\n"
                       "Server capabilities: ServerCapabilities { supports_color: false, "
                       "color_schemes: [], protocol_version: \"none\", supports_markdown: false, "
                       "supports_images: false, image_formats: [] }\n"
                       "Final server used: ${moved}\n"
                       "Server coloring not available, using client-side coloring\n" +
                       ANSWER,
                .stop = {"registry"},
                .scripts = {{"iana", iana_referring_to("moved")}}},
               {.args = {"example.com"}, .wire = {{"moved", {Q}}}}}},
    {.name = "the registry resets: IANA again, then the registry it names",
     .roles = {{"iana", iana_referring_to("registry")},
               {"registry", standard_server(ANSWER)},
               {"moved", standard_server(ANSWER)}},
     .steps = {{.args = {"--no-server-color", "example.com"},
                .wire = {{"iana", {Q}}, {"registry", {Q}}}},
               {.args = {"--no-server-color", "example.com"},
                .wire = {{"registry", {Q}}, {"iana", {Q}}, {"moved", {Q}}},
                .scripts = {{"registry", resetting()}, {"iana", iana_referring_to("moved")}}},
               {.args = {"--no-server-color", "example.com"}, .wire = {{"moved", {Q}}}}}},
    {.name = "IANA names the registry that just failed: its failure stands",
     .roles = {{"iana", iana_referring_to("registry")}, {"registry", standard_server(ANSWER)}},
     .steps = {{.args = {"--no-server-color", "example.com"},
                .wire = {{"iana", {Q}}, {"registry", {Q}}}},
               {.args = {"--no-server-color", "example.com"},
                .wire = {{"registry", {Q}}, {"iana", {Q}}},
                .err = "Query failed: Failed to read response from WHOIS server\n",
                .status = 1,
                .scripts = {{"registry", resetting()}}},
               {.args = {"--no-server-color", "example.com"},
                .wire = {{"registry", {Q}}},
                .scripts = {{"registry", standard_server(ANSWER)}}}}},
    {.name = "a rendering server is probed once, then asked with its headers alone",
     .roles = {{"iana", iana_referring_to("registry")},
               {"registry", rendering_server(CAPABILITIES, COLORED)}},
     .steps = {{.args = {"example.com"},
                .wire = {{"iana", {Q}}, {"registry", {PROBE, "X-WHOIS-COLOR: scheme=S\r\n" + Q}}},
                .out = COLORED + "\n"},
               {.args = {"example.com"},
                .wire = {{"registry", {"X-WHOIS-COLOR: scheme=S\r\n" + Q}}},
                .out = COLORED + "\n"},
               {.args = {"--mtf", "example.com"},
                .wire = {{"registry", {"X-WHOIS-COLOR: scheme=mtf\r\n" + Q}}}}}},
    {.name = "a rendering server whose rendering query fails is probed afresh",
     .roles = {{"iana", iana_referring_to("registry")},
               {"registry", rendering_server(CAPABILITIES, COLORED)}},
     .steps = {{.args = {"example.com"},
                .wire = {{"iana", {Q}}, {"registry", {PROBE, "X-WHOIS-COLOR: scheme=S\r\n" + Q}}}},
               // It renders no more: the headers reset the connection and
               // the probe has no capability line.
               {.args = {"example.com"},
                .wire = {{"registry", {"X-WHOIS-COLOR: scheme=S\r\n" + Q, PROBE, Q}}},
                .out = ANSWER,
                .scripts = {{"registry",
                             [] {
                               // Answers plain queries as before but resets those that carry color
                               // headers. The run thus shows three requests at the registry: the
                               // remembered headers with the query, a fresh probe, then the bare
                               // query that brings ANSWER.
                               FixtureScript script = standard_server(ANSWER);
                               script.with_headers = FixtureReply{"", ReplyMode::Reset};
                               return script;
                             }()}}},
               {.args = {"example.com"}, .wire = {{"registry", {Q}}}}}},
    {.name = "an address inside the block IANA named",
     .roles = {{"iana", iana_answer("refer: ${registry}\n\ninetnum: 192.0.2.0 - 192.0.2.255\n")},
               {"registry", standard_server(ANSWER)}},
     .steps = {{.args = {"192.0.2.1"},
                .wire = {{"iana", {"192.0.2.1\r\n"}}, {"registry", {PROBE, "192.0.2.1\r\n"}}}},
               {.args = {"192.0.2.200"}, .wire = {{"registry", {"192.0.2.200\r\n"}}}},
               {.args = {"192.0.2.128/25"}, .wire = {{"registry", {"192.0.2.128/25\r\n"}}}},
               {.args = {"192.0.3.1"},
                .wire = {{"iana", {"192.0.3.1\r\n"}}, {"registry", {"192.0.3.1\r\n"}}}}}},
    {.name = "an AS number inside the block IANA named",
     .roles = {{"iana", iana_answer("refer: ${registry}\n\nas-block: 64496-64511\n")},
               {"registry", standard_server(ANSWER)}},
     .steps = {{.args = {"AS64496"},
                .wire = {{"iana", {"AS64496\r\n"}}, {"registry", {PROBE, "AS64496\r\n"}}}},
               {.args = {"as64511"}, .wire = {{"registry", {"as64511\r\n"}}}},
               {.args = {"AS64512"},
                .wire = {{"iana", {"AS64512\r\n"}}, {"registry", {"AS64512\r\n"}}}}}},
    // One answer on IANA's plain connection would otherwise send every
    // later lookup of the family to its host for a day.
    {.name = "all of IPv4 is no block IANA delegates",
     .roles = {{"iana", iana_answer("refer: ${registry}\n\ninetnum: 0.0.0.0 - 255.255.255.255\n")},
               {"registry", standard_server(ANSWER)}},
     .steps = {{.args = {"--no-server-color", "192.0.2.1"},
                .wire = {{"iana", {"192.0.2.1\r\n"}}, {"registry", {"192.0.2.1\r\n"}}}},
               {.args = {"--no-server-color", "198.51.100.1"},
                .wire = {{"iana", {"198.51.100.1\r\n"}}, {"registry", {"198.51.100.1\r\n"}}}}}},
    {.name = "all of IPv6 is no block IANA delegates",
     .roles = {{"iana", iana_answer("refer: ${registry}\n\ninet6num: ::/0\n")},
               {"registry", standard_server(ANSWER)}},
     .steps = {{.args = {"--no-server-color", "2001:db8::1"},
                .wire = {{"iana", {"2001:db8::1\r\n"}}, {"registry", {"2001:db8::1\r\n"}}}},
               {.args = {"--no-server-color", "2001:db8::1"},
                .wire = {{"iana", {"2001:db8::1\r\n"}}, {"registry", {"2001:db8::1\r\n"}}}}}},
    {.name = "all AS numbers are no block IANA delegates",
     .roles = {{"iana", iana_answer("refer: ${registry}\n\nas-block: 0-4294967295\n")},
               {"registry", standard_server(ANSWER)}},
     .steps = {{.args = {"--no-server-color", "AS64496"},
                .wire = {{"iana", {"AS64496\r\n"}}, {"registry", {"AS64496\r\n"}}}},
               {.args = {"--no-server-color", "AS64497"},
                .wire = {{"iana", {"AS64497\r\n"}}, {"registry", {"AS64497\r\n"}}}}}},
    {.name = "an address whose block IANA does not name asks IANA each time",
     .roles = {{"iana", iana_answer("refer: ${registry}\n")},
               {"registry", standard_server(ANSWER)}},
     .steps = {{.args = {"192.0.2.1"},
                .wire = {{"iana", {"192.0.2.1\r\n"}}, {"registry", {PROBE, "192.0.2.1\r\n"}}}},
               {.args = {"192.0.2.1"},
                .wire = {{"iana", {"192.0.2.1\r\n"}}, {"registry", {"192.0.2.1\r\n"}}}}}},
    {.name = "a handle asks IANA each time",
     .roles = {{"iana", iana_referring_to("registry")}, {"registry", standard_server(ANSWER)}},
     .steps = {{.args = {"EXAMPLE-HANDLE"},
                .wire = {{"iana", {"EXAMPLE-HANDLE\r\n"}},
                         {"registry", {PROBE, "EXAMPLE-HANDLE\r\n"}}}},
               {.args = {"EXAMPLE-HANDLE"},
                .wire = {{"iana", {"EXAMPLE-HANDLE\r\n"}},
                         {"registry", {"EXAMPLE-HANDLE\r\n"}}}}}},
    {.name = "no referral from IANA is not remembered",
     .roles = {{"iana", iana_answer("% This query returned 0 objects.\n")},
               {"ripe", standard_server(ANSWER)}},
     .steps = {{.args = {"example.zz"},
                .wire = {{"iana", {"example.zz\r\n"}}, {"ripe", {PROBE, "example.zz\r\n"}}}},
               {.args = {"example.zz"},
                .wire = {{"iana", {"example.zz\r\n"}}, {"ripe", {"example.zz\r\n"}}}}}},
    {.name = "the verbose log says which steps were skipped",
     .roles = {{"iana", iana_referring_to("registry")}, {"registry", standard_server(ANSWER)}},
     .steps = {{.args = {"-v", "--no-hyperlinks", "example.com"},
                .wire = {{"iana", {Q}}, {"registry", {PROBE, Q}}}},
               {.args = {"-v", "--no-hyperlinks", "example.com"},
                .wire = {{"registry", {Q}}},
                .out = "Query: example.com\n"
                       "IANA referral for .com remembered from TIME\n"
                       "${registry}:${port} renders nothing (remembered)\n"
                       "Final server used: ${registry}\n"
                       "Server coloring not available, using client-side coloring\n" +
                       ANSWER}}},
};

// GoogleTest accepts only letters, digits and underscores in a test name, so the names with spaces
// cannot serve as they are. The names made from them must also differ from one another.
INSTANTIATE_TEST_SUITE_P(Cases, ServerMemoryRun, ::testing::ValuesIn(CASES), case_name<MemoryCase>);

// With an empty cache the verbose log is the one of a run without a cache.
TEST(ServerMemoryVerbose, AnEmptyCacheChangesNothing) {
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"-v"}, {"-v", "--no-server-color"}, {"-v", "--markdown"}}) {
    // Made inside the loop, so each set of options starts on an empty cache.
    Network network({{"iana", iana_referring_to("registry")},
                     {"registry", rendering_server(CAPABILITIES, COLORED)}});
    std::vector<std::string> args = options;
    args.push_back("example.com");
    // Goes in last so that the pop_back below takes away just this option and both runs are
    // otherwise called alike.
    args.push_back("--no-cache");
    const ProgramRun uncached = network.run(args);
    args.pop_back();
    // --no-cache left the cache empty.
    const ProgramRun cached = network.run(args);
    EXPECT_EQ(cached.status, 0);
    // Guards the comparison below: two logs could also be equal because both skipped IANA, and
    // then nothing would be shown about an empty cache.
    EXPECT_NE(cached.out.find("Querying IANA at: "), std::string::npos) << cached.out;
    EXPECT_EQ(cached.out, uncached.out);
  }
}

// A cache that cannot be trusted or cannot be written is passed over: the
// run answers as on a first lookup, and a damaged file is replaced by a
// sound one.
TEST(ServerMemoryCache, ADamagedOrForeignCacheIsPassedOver) {
  struct Case {
    std::string name;
    // Spoils the cache of a network that has made one lookup; the planted
    // entries name the "planted" server.
    std::function<void(const Network&)> spoil;
    bool repaired;  // the next run writes a sound file that the one after uses
    // Set for the case that calls chown; the loop skips it when the tests do not run as root.
    bool needs_root = false;
  };
  // A well-formed entry, one minute old, that sends .com to the "planted" server. Were it
  // believed, that server would get the query and the wire check would fail. So when a case adds a
  // bad owner, mode, path or size, that is the only reason to pass the entry over.
  const auto planted_file = [](const Network& network) {
    return network.expand("regscope whois servers 1\n") +
           network.expand("referral ${iana}:${port} " + std::to_string(::time(nullptr) - 60) +
                          " ${planted} ${port} tld com\n");
  };
  const auto put = [](const std::string& path, const std::string& content, mode_t mode) {
    // Clears what stands there first, so the new file takes over neither an old mode nor a link's
    // target.
    fs::remove_all(path);
    // The unnamed stream closes at the end of this statement, so the content is written before the
    // mode changes. The chmod is needed because the umask narrows the mode of a new file: under
    // 022, a wanted 0666 would come out as 0644.
    std::ofstream(path) << content;
    ::chmod(path.c_str(), mode);
  };
  const Case cases[] = {
      {"garbage", [&](const Network& n) { put(n.memory_file(), "\x01\xff garbage\n\n", 0600); },
       true},
      {"another format",
       [&](const Network& n) {
         // Differs from the header of the planted file in its number, 9 in place of 1.
         put(n.memory_file(), "regscope whois servers 9\nreferral x\n", 0600);
       },
       true},
      {"cut short", [&](const Network& n) { put(n.memory_file(), "regscope whois ser", 0600); },
       true},
      {"a file others may write",
       [&](const Network& n) { put(n.memory_file(), planted_file(n), 0666); }, true},
      {"a file of another user",
       [&](const Network& n) {
         // Content and mode are as they should be, which leaves the owner as the one thing wrong.
         put(n.memory_file(), planted_file(n), 0600);
         ASSERT_EQ(::chown(n.memory_file().c_str(), 65534, 65534), 0);
       },
       true, true},
      {"a symlink to a file elsewhere",
       [&](const Network& n) {
         // The target is a sound file with a sound mode, so only the link in front of it can be
         // the reason to refuse it. It lies inside the cache folder and is cleared away with it.
         put(n.cache_home() + "/elsewhere", planted_file(n), 0600);
         fs::remove_all(n.memory_file());
         fs::create_symlink(n.cache_home() + "/elsewhere", n.memory_file());
       },
       true},
      {"a folder others may write",
       [&](const Network& n) {
         // The file itself is in order here; the mode of the folder around it is what changes. As
         // the run cannot use this folder, nothing is repaired and the third run asks IANA and
         // probes again.
         put(n.memory_file(), planted_file(n), 0600);
         ::chmod((n.cache_home() + "/regscope").c_str(), 0777);
       },
       false},
      {"a symlinked folder",
       [&](const Network& n) {
         // Builds a proper private folder with a sound file and then puts a link to it in place of
         // the real one. The real folder has to go first, since a link cannot be made over an
         // existing name.
         const std::string elsewhere = n.cache_home() + "/elsewhere";
         fs::create_directory(elsewhere);
         ::chmod(elsewhere.c_str(), 0700);
         put(elsewhere + "/" + std::string(MEMORY_FILE_NAME), planted_file(n), 0600);
         fs::remove_all(n.cache_home() + "/regscope");
         fs::create_directory_symlink(elsewhere, n.cache_home() + "/regscope");
       },
       false},
      {"a file that cannot be replaced",
       [&](const Network& n) {
         // A folder takes the file's name. An ordinary file cannot be renamed over a folder, and
         // that holds for root as well, whom a permission bit would not stop.
         fs::remove_all(n.memory_file());
         fs::create_directory(n.memory_file());
       },
       false},
      {"a file over its bound",
       [&](const Network& n) {
         // The padding alone fills the bound, so the planted lines push the file over it. The
         // entry stands at the front, where a reader that merely cut the file at the bound would
         // still find and believe it.
         put(n.memory_file(), planted_file(n) + std::string(MAX_MEMORY_BYTES, '\n'), 0600);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only root can give a file to another user.
    if (c.needs_root && ::geteuid() != 0) continue;
    Network network({{"iana", iana_referring_to("registry")},
                     {"registry", standard_server(ANSWER)},
                     {"planted", standard_server("planted\n")}});
    // Serves as run one and run two. Its wire leaves out "planted", so any request there fails the
    // step.
    const Step first = {
        .args = {"example.com"}, .wire = {{"iana", {Q}}, {"registry", {PROBE, Q}}}, .out = ANSWER};
    // Fills the cache, and by that creates the folder and file that the spoiling functions then
    // replace.
    run_steps(network, {first});
    c.spoil(network);
    run_steps(network, {first});
    const Step repeat = {.args = {"example.com"}, .wire = {{"registry", {Q}}}};
    // Tells whether the second run could store its findings: a repaired cache leads straight to
    // the registry, without IANA or a probe; otherwise all three requests come again.
    run_steps(network, {c.repaired ? repeat : first});
  }
}

// RDAP may take the query over only once the memory has healed through
// IANA: a remembered registry that cannot be reached is forgotten, IANA is
// asked, and RDAP serves what IANA sends nowhere, or only to the registry
// that just failed (which is not asked twice).
TEST(ServerMemoryRoads, AnUnreachableRememberedRegistryHealsThroughIanaBeforeRdap) {
  const std::string rdap_answer =
      R"({"objectClassName": "domain", "handle": "EXAMPLE-COM", "ldhName": "example.com"})";
  // With --no-server-color no probe is sent, so each WHOIS server sees the bare query and the wire
  // shows only who was asked.
  const std::vector<std::string> args = {"--no-color", "--no-server-color", "example.com"};
  // Has a whois line without a value: IANA knows the TLD but sends the query nowhere.
  const FixtureScript naming_no_server = iana_answer("domain:       COM\n\nwhois:\n");
  struct Case {
    std::string name;
    FixtureScript iana_now;  // IANA, once the remembered registry resets
    // What the servers see on the run after that: a memory IANA no longer
    // backs stays forgotten; one it backs again is kept.
    std::map<std::string, std::vector<std::string>> next_wire;
  };
  const Case cases[] = {
      {"IANA names no server any more", naming_no_server, {{"iana", {Q}}}},
      {"IANA still names the registry",
       iana_referring_to("registry"),
       {{"registry", {Q}}, {"iana", {Q}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // RDAP could serve .com from the start, as the bootstrap file lists it. When the first run
    // leaves it alone, that is because WHOIS answered.
    HttpFixtureServer http(
        {{"/bootstrap/dns.json", {200, bootstrap({R"([["com"], ["${base}/com/"]])"})}},
         {"/com/domain/example.com", {200, rdap_answer}}});
    ASSERT_TRUE(http.listening());
    const std::map<std::string, std::string> env = {
        {"REGSCOPE_RDAP_BOOTSTRAP", http.base_url() + "/bootstrap/"}};
    Network network(
        {{"iana", iana_referring_to("registry")}, {"registry", standard_server(ANSWER)}});
    ProgramRun run = network.run(args, env);
    EXPECT_EQ(run.out, ANSWER + "\n");
    EXPECT_EQ(network.new_requests(),
              (std::map<std::string, std::vector<std::string>>{{"iana", {Q}}, {"registry", {Q}}}));
    // As long as the registry answers, not even the bootstrap file is fetched.
    EXPECT_EQ(http.paths(), std::vector<std::string>{});

    // From here the remembered registry takes the query and breaks the connection, while IANA
    // gives the answer of the case.
    network.set_script("registry", resetting());
    network.set_script("iana", c.iana_now);
    const std::string rdap_source =
        "rdap-source:    " + http.base_url() + "/com/domain/example.com";
    const std::vector<std::string> rdap_paths = {"/bootstrap/dns.json", "/com/domain/example.com"};
    run = network.run(args, env);
    EXPECT_NE(run.out.find(rdap_source), std::string::npos) << run.out << run.err;
    EXPECT_EQ(run.status, 0);
    // The registry that failed is not asked again after IANA.
    EXPECT_EQ(network.new_requests(),
              (std::map<std::string, std::vector<std::string>>{{"registry", {Q}}, {"iana", {Q}}}));
    EXPECT_EQ(http.paths(), rdap_paths);

    // Nothing changes before this run, so its wire shows what the last one left in the cache. If
    // IANA named no server, the referral is gone and IANA alone is asked. If it named the registry
    // again, the referral was kept, so the registry is tried, fails, and IANA follows.
    run = network.run(args, env);
    EXPECT_NE(run.out.find(rdap_source), std::string::npos) << run.out << run.err;
    EXPECT_EQ(network.new_requests(), c.next_wire);
  }
}

// Eight runs at once on an empty cache all answer, and leave a file that
// the next run reads.
TEST(ServerMemoryCache, ConcurrentRunsLeaveASoundFile) {
  Network network({{"iana", iana_referring_to("registry")},
                   {"registry", rendering_server(CAPABILITIES, COLORED)}});
  constexpr int RUNS = 8;
  // Sized before the threads start: each writes only its own element and the vector never moves,
  // so no lock is needed.
  std::vector<ProgramRun> runs(RUNS);
  std::vector<std::thread> threads;
  for (int i = 0; i < RUNS; ++i) {
    // Takes i by value, because the loop goes on changing it while the thread runs.
    threads.emplace_back([&, i] { runs[i] = network.run({"example.com"}); });
  }
  for (auto& thread : threads) thread.join();
  for (const ProgramRun& run : runs) {
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, COLORED + "\n");
  }
  std::ifstream file(network.memory_file());
  // The empty braces make the end iterator, so this reads the whole file.
  const std::string text{std::istreambuf_iterator<char>(file), {}};
  const ServerMemory memory = ServerMemory::parse(text);
  // Eight runs learned the same referral and the same abilities; they must end up as one entry
  // each, not eight.
  EXPECT_EQ(memory.referrals().size(), 1u) << text;
  EXPECT_EQ(memory.capabilities().size(), 1u) << text;
  // Writing out what was read must give the same text again, so a run that rewrites the file loses
  // nothing it had parsed.
  EXPECT_EQ(ServerMemory::parse(memory.serialize(std::chrono::system_clock::now()))
                .serialize(std::chrono::system_clock::now()),
            memory.serialize(std::chrono::system_clock::now()));
  // No temporary file stays behind.
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry :
       fs::directory_iterator(network.cache_home() + "/regscope")) {
    ++files;
  }
  EXPECT_EQ(files, 1u);
  // Throws away the requests of the eight runs, which run_steps would otherwise count towards its
  // first step.
  network.new_requests();
  // Neither IANA nor a probe appears, so this run took both the referral and the abilities from
  // the file.
  run_steps(network, {{.args = {"example.com"},
                       .wire = {{"registry", {"X-WHOIS-COLOR: scheme=S\r\n" + Q}}}}});
}

// Many runs that end at once, each with a referral of its own: every one
// is in the file afterwards.
TEST(ServerMemoryCache, ConcurrentRunsKeepEveryReferral) {
  // The one IANA answer serves all the runs: the TLD in each query, t0 to t63, is what makes their
  // referrals distinct.
  Network network({{"iana", iana_referring_to("registry")}, {"registry", standard_server(ANSWER)}});
  constexpr int RUNS = 64;
  std::vector<ProgramRun> runs(RUNS);
  std::vector<std::thread> threads;
  for (int i = 0; i < RUNS; ++i) {
    threads.emplace_back([&, i] {
      runs[i] = network.run({"--no-server-color", "example.t" + std::to_string(i)});
    });
  }
  for (auto& thread : threads) thread.join();
  for (const ProgramRun& run : runs) EXPECT_EQ(run.status, 0) << run.err;
  std::ifstream file(network.memory_file());
  const std::string text{std::istreambuf_iterator<char>(file), {}};
  const ServerMemory memory = ServerMemory::parse(text);
  // A run that wrote back only what it had read at its start, plus its own entry, would drop what
  // others stored meanwhile, and the count would fall below 64.
  EXPECT_EQ(memory.referrals().size(), size_t{RUNS}) << text;
  for (int i = 0; i < RUNS; ++i) {
    // The scope is taken from the query by the library's own query_scope, for example the TLD t7
    // for example.t7, and dereferenced below, so each of these names must yield one.
    const auto scope = query_scope(test_support::parsed("example.t" + std::to_string(i)));
    // Looks up under the same address and port that run handed over as the IANA host, since a
    // referral is stored together with the server that gave it.
    EXPECT_TRUE(memory.referral_for(network.expand("${iana}:${port}"), *scope,
                                    std::chrono::system_clock::now()))
        << i << runs[i].out << runs[i].err;
  }
}

}  // namespace
}  // namespace regscope::test_support
