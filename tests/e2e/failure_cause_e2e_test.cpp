// Why a lookup failed, as -v says it after the message that stays as it
// was: against fixture servers on loopback that refuse or answer RDAP
// errors, against hosts that drop every packet and servers that stay
// silent (in process, on a clock the waits move), names no resolver knows,
// and, in a network of the run's own, resolvers that drop, half-answer or
// trickle.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fixture/fixture_server.hpp"
#include "fixture/http_fixture_server.hpp"
#include "fixture/rdap_documents.hpp"
#include "fixture/run_in_process.hpp"
#include "fixture/run_program.hpp"
#include "support/case_name.hpp"
#include "support/fake_whois_network.hpp"

namespace regscope::test_support {
namespace {

// The text with curl's count of milliseconds ("after 0 ms") as "after N
// ms": it is the machine's, not the program's.
std::string without_milliseconds(std::string text) {
  for (size_t at = text.find("after "); at != std::string::npos; at = text.find("after ", at + 1)) {
    size_t end = at + 6;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    if (end > at + 6 && text.compare(end, 3, " ms") == 0) text.replace(at + 6, end - at - 6, "N");
  }
  return text;
}

// The last line of the verbose log, where the cause stands.
std::string last_line(const std::string& text) {
  if (text.empty()) return text;
  const size_t start = text.rfind('\n', text.size() - 2);
  return start == std::string::npos ? text : text.substr(start + 1);
}

struct CauseCase {
  std::string name;
  // Makes the servers of the case; returns the arguments, and the texts
  // with the addresses filled in.
  std::vector<std::string> args;
  std::string err;
  std::string cause;
};

// Each case's servers live for its run; ${refused} is an address where
// nothing listens, ${base} the HTTP server's base URL.
struct Servers {
  HttpFixtureServer http{{{"/bootstrap/dns.json", {200, DNS_BOOTSTRAP}},
                          {"/registry/domain/example.com", {404, R"({"errorCode": 404})"}},
                          {"/registry/domain/example.net", {500, ""}},
                          {"/registry/domain/not-json.com", {200, "not json"}}}};
  std::string refusing = refusing_address();

  std::map<std::string, std::string> placeholders() const {
    return {{"${refused}", refusing}, {"${base}", http.base_url()}};
  }
};

std::string filled(std::string text, const std::map<std::string, std::string>& values) {
  // Longer names first: ${silent_host} before ${silent}.
  for (auto it = values.rbegin(); it != values.rend(); ++it) {
    for (size_t at; (at = text.find(it->first)) != std::string::npos;) {
      text.replace(at, it->first.size(), it->second);
    }
  }
  return text;
}

const CauseCase CAUSES[] = {
    {"refused",
     {"-v", "--no-server-color", "-s", "${refused}", "x"},
     "Query failed: Cannot connect to WHOIS server: ${refused}:43\n",
     "Cause: connection refused by ${refused}:43"},
    {"refused, on the negotiated road",
     {"-v", "-s", "${refused}", "x"},
     "Query failed: Cannot connect to WHOIS server: ${refused}:43\n",
     "Cause: connection refused by ${refused}:43"},
    {"RDAP: the bootstrap's host refuses",
     {"-v", "--rdap", "example.com"},
     "Query failed: Request to http://${refused}:43/dns.json failed: Failed to connect to "
     "${refused} port 43 after N ms: Couldn't connect to server\n",
     "Cause: connection refused by ${refused}:43"},
    {"RDAP: no record",
     {"-v", "--rdap", "example.com"},
     "Query failed: The RDAP server has no record of example.com\n",
     "Cause: HTTP status 404 from ${base}/registry/domain/example.com"},
    {"RDAP: a server error",
     {"-v", "--rdap", "example.net"},
     "Query failed: Request to ${base}/registry/domain/example.net failed: HTTP status 500\n",
     "Cause: HTTP status 500 from ${base}/registry/domain/example.net"},
    {"RDAP: an answer that is not JSON",
     {"-v", "--rdap", "not-json.com"},
     "Query failed: Invalid RDAP answer from ${base}/registry/domain/not-json.com\n",
     "Cause: not JSON"},
};

class FailureCause : public ::testing::TestWithParam<CauseCase> {};

TEST_P(FailureCause, TheMessageStaysAndVerboseSaysWhy) {
  const CauseCase& c = GetParam();
  Servers servers;
  ASSERT_TRUE(servers.http.listening());
  const auto values = servers.placeholders();
  std::vector<std::string> args;
  for (const auto& arg : c.args) args.push_back(filled(arg, values));
  // The bootstrap on the HTTP server, but for the case of its refusing host.
  const std::map<std::string, std::string> env = {
      {"REGSCOPE_RDAP_BOOTSTRAP", c.name.starts_with("RDAP: the bootstrap")
                                      ? "http://" + servers.refusing + ":43/"
                                      : servers.http.base_url() + "/bootstrap/"}};
  const ProgramRun run = run_binary(args, env);
  EXPECT_EQ(without_milliseconds(run.err), filled(c.err, values));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(last_line(run.out), filled(c.cause, values) + "\n") << run.out;
  // Without -v, the message alone.
  args.erase(args.begin());
  const ProgramRun quiet = run_binary(args, env);
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(without_milliseconds(quiet.err), without_milliseconds(run.err));
}

INSTANTIATE_TEST_SUITE_P(Causes, FailureCause, ::testing::ValuesIn(CAUSES), case_name<CauseCase>);

// Servers that keep the lookup waiting until its bound, played in process
// on a clock that the waits move: ${server} is the endpoint the case asks,
// ${host} and ${port} its parts.
const CauseCase WAITS[] = {
    {"a host that drops every packet",
     {"-v", "--no-server-color", "--timeout", "2", "-s", "${host}", "-p", "${port}", "x"},
     "Query failed: Cannot connect to WHOIS server: ${server}\n",
     "Cause: no answer within 2 s"},
    {"a server that takes the query and says nothing",
     {"-v", "--no-server-color", "--timeout", "2", "-s", "${host}", "-p", "${port}", "x"},
     "Query failed: Failed to read response from WHOIS server: ${server} gave no complete answer "
     "within 2 s\n",
     "Cause: no answer within 2 s"},
    {"a server that answers and never closes",
     {"-v", "--no-server-color", "--timeout", "2", "-s", "${host}", "-p", "${port}", "x"},
     "Query failed: Failed to read response from WHOIS server: ${server} gave no complete answer "
     "within 2 s\n",
     "Cause: no complete answer within 2 s"},
};

class FailureCauseOnTheClock : public ::testing::TestWithParam<CauseCase> {};

TEST_P(FailureCauseOnTheClock, TheMessageStaysAndVerboseSaysWhy) {
  const CauseCase& c = GetParam();
  const std::map<std::string, std::string> values = {
      {"${server}", "192.0.2.7:4343"}, {"${host}", "192.0.2.7"}, {"${port}", "4343"}};
  const auto run = [&](bool verbose) {
    FrozenClock clock;
    FakeWhoisNetwork network(clock);
    if (c.name.find("drops") != std::string::npos) {
      network.black_hole("192.0.2.7", 4343);
    } else {
      const bool answers = c.name.find("answers") != std::string::npos;
      network.serve(
          "192.0.2.7", 4343,
          FixtureScript{answers ? FixtureReply{"domain: EXAMPLE.COM\n", ReplyMode::AnswerKeepOpen}
                                : FixtureReply{"", ReplyMode::Silent}});
    }
    std::vector<std::string> args;
    for (const auto& arg : c.args) {
      if (verbose || arg != "-v") args.push_back(filled(arg, values));
    }
    return run_in_process(args, {}, {.clock = &clock, .whois_transport = &network});
  };
  const ProgramRun verbose = run(true);
  EXPECT_EQ(verbose.err, filled(c.err, values));
  EXPECT_EQ(verbose.status, 1);
  EXPECT_EQ(last_line(verbose.out), filled(c.cause, values) + "\n") << verbose.out;
  // Without -v, the message alone.
  const ProgramRun quiet = run(false);
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, verbose.err);
}

INSTANTIATE_TEST_SUITE_P(Causes, FailureCauseOnTheClock, ::testing::ValuesIn(WAITS),
                         case_name<CauseCase>);

TEST(FailureCause, ANameNoResolverKnows) {
  RunOptions options;
  // Names come from this file alone: nothing is asked of a DNS server.
  options.hosts["known.test"] = "127.0.0.1";
  const ProgramRun run =
      run_binary({"-v", "--no-server-color", "-s", "whois.example", "x"}, {}, options);
  if (run.status == NO_PRIVATE_HOSTS_STATUS) GTEST_SKIP() << run.err;
  EXPECT_EQ(run.err, "Query failed: Cannot connect to WHOIS server: whois.example:43\n");
  EXPECT_EQ(last_line(run.out), "Cause: no address for whois.example (name not known)\n");
  EXPECT_EQ(run.status, 1);
}

TEST(FailureCause, WithJsonTheCauseGoesToStandardErrorBeforeTheMessage) {
  const std::string refusing = refusing_address();
  const ProgramRun run = run_binary({"-v", "--json", "-s", refusing, "x"});
  EXPECT_EQ(nlohmann::json::parse(run.out)["error"]["message"],
            "Cannot connect to WHOIS server: " + refusing + ":43");
  const std::string tail = "Cause: connection refused by " + refusing +
                           ":43\nQuery failed: Cannot connect to WHOIS server: " + refusing +
                           ":43\n";
  ASSERT_GE(run.err.size(), tail.size()) << run.err;
  EXPECT_EQ(run.err.substr(run.err.size() - tail.size()), tail);
}

// A network of the run's own, its one resolver misbehaving: the lookup
// ends at its bound, saying that the name had no address by then. A run
// that waited for the C library instead would outlast the harness's limit.
struct ResolverCase {
  std::string name;
  ResolverBehaviour resolver;
  std::vector<std::string> args;
  std::string err;
  std::string cause;
};

const std::string WHOIS_FAILED = "Query failed: Cannot connect to WHOIS server: whois.test:43\n";
const std::string RDAP_FAILED =
    "Query failed: Request to https://rdap.test/domain/example.com failed: the RDAP lookup gave "
    "no complete answer within 2 s\n";

std::vector<ResolverCase> resolver_cases() {
  const std::pair<const char*, ResolverBehaviour> behaviours[] = {
      {"drops", ResolverBehaviour::Drops},
      {"answers A and drops AAAA", ResolverBehaviour::AnswersOnlyA},
      {"trickles over TCP", ResolverBehaviour::Trickles},
  };
  std::vector<ResolverCase> cases;
  for (const auto& [name, behaviour] : behaviours) {
    cases.push_back({std::string("WHOIS, the resolver ") + name,
                     behaviour,
                     {"-v", "--no-server-color", "--timeout", "2", "-s", "whois.test", "x"},
                     WHOIS_FAILED,
                     "Cause: no address for whois.test (no answer within 2 s)"});
    // The capability probe gives up after two seconds; the query's
    // connection waits for the same lookup of the name.
    cases.push_back({std::string("WHOIS with the probe, the resolver ") + name,
                     behaviour,
                     {"-v", "--timeout", "3", "-s", "whois.test", "x"},
                     WHOIS_FAILED,
                     "Cause: no address for whois.test (no answer within 3 s)"});
    cases.push_back({std::string("RDAP, the resolver ") + name,
                     behaviour,
                     {"-v", "--rdap", "--timeout", "2", "-s", "https://rdap.test/", "example.com"},
                     RDAP_FAILED,
                     "Cause: no address for rdap.test (no answer within 2 s)"});
  }
  return cases;
}

class PrivateResolver : public ::testing::TestWithParam<ResolverCase> {};

TEST_P(PrivateResolver, ResolutionEndsAtTheLookupsBound) {
  const ResolverCase& c = GetParam();
  RunOptions options;
  options.resolver = c.resolver;
  const ProgramRun run = run_binary(c.args, {}, options);
  if (run.status == NO_PRIVATE_NETWORK_STATUS) GTEST_SKIP() << run.err;
  EXPECT_EQ(run.err, c.err);
  EXPECT_EQ(last_line(run.out), c.cause + "\n") << run.out;
  EXPECT_EQ(run.status, 1);
}

INSTANTIATE_TEST_SUITE_P(Resolvers, PrivateResolver, ::testing::ValuesIn(resolver_cases()),
                         case_name<ResolverCase>);

}  // namespace
}  // namespace regscope::test_support
