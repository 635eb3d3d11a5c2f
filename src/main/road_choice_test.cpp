/*
 * Runs whole lookups of example.com through run_lookup and checks that name resolution, WHOIS and
 * RDAP together keep to one deadline. Each table row gives the delays of the steps and the
 * expected error text, output line and elapsed time. The test feeds the delays to a fake resolver
 * and a fake HTTP client that share one test clock, while local fixture servers play the WHOIS
 * side. Settings reach the code as a user's would, through command line options and environment
 * variables.
 */
#include "main/road_choice.hpp"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "fixture/fixture_server.hpp"
#include "fixture/rdap_documents.hpp"
#include "main/cli.hpp"
#include "protocol/name_resolution.hpp"
#include "support/case_name.hpp"
#include "support/fake_resolver.hpp"
#include "support/http_test_support.hpp"
#include "support/test_clock.hpp"

namespace regscope {
namespace {

using std::chrono::seconds;

// The automatic road of a domain, every step of it slow by the time its
// row says, on a clock the test moves: IANA's name to resolve (and the
// name of the WHOIS server IANA names), the RDAP bootstrap file, the
// registry's record and the registrar's. One deadline holds for all.
struct SlowSteps {
  std::string name;
  bool iana_names_a_server = false;  // one whose port refuses; else IANA names none
  std::vector<std::string> options;
  seconds iana_name{0};
  seconds registry_name{0};
  seconds bootstrap{0};
  seconds record{0};
  seconds registrar{0};
  std::string err;          // ${iana} is IANA's endpoint, ${base} the RDAP base
  // Also decides the exit status expected: 1 when this is empty or starts with "Cause:", otherwise
  // 0.
  std::string out_has;      // a line of the output
  // No row sets this, so every row expects that the default server gets no connection, even when
  // RDAP fails.
  bool ripe_asked = false;  // the WHOIS road's default server
  seconds took;             // on the clock: as long as the steps, never past the bound
};

const std::string BASE = "https://rdap.test";
const std::string REGISTRY_RECORD = BASE + "/registry/domain/example.com";
const std::string REGISTRAR_RECORD = BASE + "/registrar/domain/EXAMPLE.COM";
// Must agree with REGSCOPE_RDAP_BOOTSTRAP in the test, which gives the directory that dns.json is
// read from.
const std::string BOOTSTRAP_FILE = BASE + "/bootstrap/dns.json";
// Rows append the bound that ran out: the --timeout value, or 30 s where the RDAP part's own limit
// comes first.
const std::string RDAP_TIMED_OUT = " failed: the RDAP lookup gave no complete answer within ";

// The time expected is the sum of the steps until a limit cuts one short. In the first row 2 + 1 +
// 1 gives 4 s, inside the bound of 5. Where the 30 s start with the first RDAP request, 5 s of
// resolving come before them: the bootstrap uses 20, the record is cut off after 10 more, and the
// clock shows 35. A host name that takes 60 s is given up after 10, so with 1 s each for bootstrap
// and record the lookup takes 12.
const SlowSteps SLOW_STEPS[] = {
    {.name = "IANA's name is slow to resolve: RDAP gets what is left",
     .options = {"--timeout", "5"},
     .iana_name = seconds(2),
     .bootstrap = seconds(1),
     .record = seconds(1),
     .out_has = "domain:         EXAMPLE.COM",
     .took = seconds(4)},
    {.name = "IANA's name takes the whole bound: the failure names IANA and why",
     .options = {"-v", "--timeout", "3"},
     .iana_name = seconds(30),
     .err = "Query failed: Cannot connect to WHOIS server: ${iana}\n",
     .out_has = "Cause: no address for iana.test (no answer within 3 s)",
     .took = seconds(3)},
    {.name = "IANA's name takes the host's ten seconds: IANA cannot be reached",
     .options = {"-v"},
     .iana_name = seconds(60),
     .err = "Query failed: Cannot connect to WHOIS server: ${iana}\n",
     .out_has = "Cause: no address for iana.test (no answer within 10 s)",
     .took = seconds(10)},
    {.name = "the bootstrap takes the whole bound: its failure, not the WHOIS fallback's",
     .options = {"--timeout", "4"},
     .bootstrap = seconds(10),
     .err = "Query failed: Request to " + BOOTSTRAP_FILE + RDAP_TIMED_OUT + "4 s\n",
     .took = seconds(4)},
    {.name = "the bootstrap and the record share the bound",
     .options = {"--timeout", "4"},
     .bootstrap = seconds(2),
     .record = seconds(3),
     .err = "Query failed: Request to " + REGISTRY_RECORD + RDAP_TIMED_OUT + "4 s\n",
     .took = seconds(4)},
    {.name = "IANA's slow name counts against the record too",
     .options = {"--timeout", "4"},
     .iana_name = seconds(2),
     .bootstrap = seconds(1),
     .record = seconds(2),
     .err = "Query failed: Request to " + REGISTRY_RECORD + RDAP_TIMED_OUT + "4 s\n",
     .took = seconds(4)},
    {.name = "without --timeout the RDAP part ends within its 30 s",
     .bootstrap = seconds(20),
     .record = seconds(20),
     .err = "Query failed: Request to " + REGISTRY_RECORD + RDAP_TIMED_OUT + "30 s\n",
     .took = seconds(30)},
    {.name = "the RDAP part's 30 s start with its first request",
     .iana_name = seconds(5),
     .bootstrap = seconds(20),
     .record = seconds(20),
     .err = "Query failed: Request to " + REGISTRY_RECORD + RDAP_TIMED_OUT + "30 s\n",
     .took = seconds(35)},
    {.name = "a registrar record past the bound is left out, the registry's printed",
     .options = {"--timeout", "4"},
     .bootstrap = seconds(1),
     .record = seconds(1),
     .registrar = seconds(10),
     .err = "The registrar's RDAP record is not shown: Request to " + REGISTRAR_RECORD +
            RDAP_TIMED_OUT + "4 s\n",
     .out_has = "domain:         EXAMPLE.COM",
     .took = seconds(4)},
    {.name = "the server IANA names refuses: RDAP gets what is left",
     .iana_names_a_server = true,
     .options = {"--timeout", "4"},
     .iana_name = seconds(1),
     .bootstrap = seconds(1),
     .record = seconds(1),
     .out_has = "domain:         EXAMPLE.COM",
     .took = seconds(3)},
    {.name = "the name of the server IANA names takes the host's ten seconds: RDAP then",
     .iana_names_a_server = true,
     .registry_name = seconds(60),
     .bootstrap = seconds(1),
     .record = seconds(1),
     .out_has = "domain:         EXAMPLE.COM",
     .took = seconds(12)},
    {.name = "the name of the server IANA names takes the whole bound: no time for RDAP",
     .iana_names_a_server = true,
     .options = {"-v", "--timeout", "5"},
     .registry_name = seconds(60),
     .err = "Query failed: Cannot connect to WHOIS server: registry.test:${port}\n",
     .out_has = "Cause: no address for registry.test (no answer within 5 s)",
     .took = seconds(5)},
};

class AutomaticRoadBudget : public ::testing::TestWithParam<SlowSteps> {};

// Replaces every occurrence of each name. The search starts again from the beginning after each
// replacement, so a value must not contain its own name, or the loop would never end.
std::string replaced(std::string text, const std::map<std::string, std::string>& values) {
  for (const auto& [name, value] : values) {
    for (size_t at; (at = text.find(name)) != std::string::npos;)
      text.replace(at, name.size(), value);
  }
  return text;
}

TEST_P(AutomaticRoadBudget, EveryStepTakesWhatIsLeftOfOneDeadline) {
  const SlowSteps& c = GetParam();
  test_support::TestClock clock;
  // Names given this address do resolve, so a failure there comes from the connection and not from
  // the lookup of the name.
  const std::string refusing = test_support::refusing_address();
  // The two answers lead to the two hand-over points: a refer line names a server that then
  // refuses, and an empty whois field names none.
  test_support::FixtureServer iana(test_support::standard_server(
      c.iana_names_a_server ? "refer: registry.test\n" : "domain: COM\n\nwhois:\n"));
  test_support::FixtureServer ripe(test_support::standard_server("%ERROR:101: no entries found\n"));
  ASSERT_TRUE(iana.listening() && ripe.listening());
  const std::string port = std::to_string(iana.port());

  test_support::FakeResolver resolver(clock);
  resolver.add("iana.test", iana.address(), c.iana_name);
  resolver.add("registry.test", refusing, c.registry_name);
  resolver.add("ripe.test", ripe.address());
  resolver.add("radb.test", refusing);
  // Declared after the resolver it refers to, so it is destroyed first.
  const ScopedNameResolver scoped(resolver);

  test_support::FakeHttpClient http;
  http.base = BASE;
  // The HTTP delays pass on the same clock as the resolver's, which lets one deadline see both.
  http.clock = &clock;
  http.serve(BOOTSTRAP_FILE, test_support::DNS_BOOTSTRAP);
  http.serve(REGISTRY_RECORD, test_support::DOMAIN_ANSWER);
  http.serve(REGISTRAR_RECORD, test_support::REGISTRAR_ANSWER);
  http.delays = {
      {BOOTSTRAP_FILE, c.bootstrap}, {REGISTRY_RECORD, c.record}, {REGISTRAR_RECORD, c.registrar}};

  // Points each built-in service at a local or fake one. The ports of the two fixture servers are
  // known only once they listen, so the values are put together here.
  const std::map<std::string, std::string> environment = {
      {"REGSCOPE_IANA_HOST", "iana.test:" + port},
      {"REGSCOPE_DEFAULT_REFERRAL_HOST", "ripe.test:" + std::to_string(ripe.port())},
      {"REGSCOPE_RADB_HOST", "radb.test"},
      {"REGSCOPE_RDAP_BOOTSTRAP", BASE + "/bootstrap/"},
  };
  // Captures the map by reference, so the map has to outlive each use of env, the session's
  // included.
  const EnvLookup env = [&](const char* name) -> std::optional<std::string> {
    const auto found = environment.find(name);
    if (found == environment.end()) return std::nullopt;
    return found->second;
  };
  const BuiltinServers servers = BuiltinServers::from_environment(env);
  std::vector<std::string> args{"regscope", "--no-cache", "--no-color"};
  args.insert(args.end(), c.options.begin(), c.options.end());
  args.push_back("example.com");
  // Holds pointers into the strings of args, which must not change from here until parse_cli has
  // returned.
  std::vector<const char*> argv;
  for (const auto& arg : args) argv.push_back(arg.c_str());
  auto parsed = parse_cli(static_cast<int>(argv.size()), argv.data(), servers);
  ASSERT_TRUE(std::holds_alternative<Cli>(parsed)) << c.name;
  const Cli& cli = std::get<Cli>(parsed);
  auto query = parse_query(cli.query);
  ASSERT_TRUE(query.ok());

  std::ostringstream out;
  std::ostringstream err;
  // Taken before the session and its deadline exist, so the time measured covers the whole lookup.
  const SteadyTime start = clock.now();
  auto routes = choose_proxy_routes({cli.proxy, cli.no_proxy}, env);
  ASSERT_TRUE(routes.ok());
  Session session({cli.timeout, !cli.no_cache, routes.value(), "regscope/test"}, env,
                  {.clock = &clock, .http = &http});
  // The log shares the stream of the output, which is why rows with -v can look for a "Cause:"
  // line in out.
  const VerboseLog log(cli.verbose, out);
  const OutputFormat& format = output_format(cli);
  const auto writer = format.writer({cli, env, log, out, err});
  const int status =
      run_lookup(session, query.value(), cli, servers, env, log, format, *writer, err);

  // The refer line gives no port, and the message expected for registry.test carries the port of
  // the IANA fixture.
  const std::map<std::string, std::string> values = {{"${iana}", "iana.test:" + port},
                                                     {"${port}", port}};
  // An exact match: a row without err also demands that nothing was written there.
  EXPECT_EQ(err.str(), replaced(c.err, values)) << c.name;
  // The row with the late registrar record expects 0 although err has text, because the registry's
  // record is still printed.
  EXPECT_EQ(status, c.out_has.empty() || c.out_has.starts_with("Cause:") ? 1 : 0) << c.name;
  if (!c.out_has.empty()) {
    // The newline added makes the text match up to the end of a line, so a longer line that merely
    // begins with it does not pass.
    EXPECT_NE(out.str().find(c.out_has + "\n"), std::string::npos) << c.name << "\n" << out.str();
  }
  EXPECT_EQ(ripe.connections() > 0, c.ripe_asked) << c.name;
  const auto took = clock.now() - start;
  EXPECT_GE(took, c.took) << c.name;
  // The lower bound shows that the slow steps were really waited for, and the upper one, less than
  // a second above, that none ran past its limit.
  EXPECT_LT(took, c.took + seconds(1)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(SlowSteps, AutomaticRoadBudget, ::testing::ValuesIn(SLOW_STEPS),
                         test_support::case_name<SlowSteps>);

}  // namespace
}  // namespace regscope
