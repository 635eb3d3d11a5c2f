/*
 * Checks which events a lookup hands to a writer, and in what order, by recording each as a line
 * of text and comparing the whole list. WHOIS lookups run against a fake network with a frozen
 * clock, RDAP ones against a fake HTTP client. whois_events and rdap_events finish a lookup first
 * and then replay it through write_lookup, while run_events goes through the command line parser
 * and run_lookup, so that the exit status and the error stream can be checked too. Some tests
 * serve an address again and repeat the query to see how the events change.
 */
#include "main/lookup_writer.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fixture/fixture_server.hpp"
#include "fixture/rdap_documents.hpp"
#include "fixture/run_in_process.hpp"
#include "main/cli.hpp"
#include "main/exit_status.hpp"
#include "main/output_format.hpp"
#include "main/road_choice.hpp"
#include "rdap/rdap_lookup.hpp"
#include "support/fake_whois_network.hpp"
#include "support/http_test_support.hpp"
#include "support/parsed_query.hpp"
#include "support/test_clock.hpp"
#include "whois/whois_lookup.hpp"

namespace regscope {
namespace {

using std::chrono::seconds;
using test_support::FakeWhoisNetwork;
using test_support::FrozenClock;
using test_support::standard_server;

// A writer that keeps each event as a line: what a lookup hands to every
// writer, in the order it hands it.
class RecordingWriter final : public LookupWriter {
 public:
  // Tests compare this with a complete list, so an event too many, missing or out of place fails
  // them.
  std::vector<std::string> events;

  void begin(const ParsedQuery& query) override { events.push_back("begin " + query.typed); }

  // A kind other than the first two is recorded as "dates left out".
  void partial_failure(const PartialFailure& failure) override {
    const char* kind = failure.kind == PartialFailure::Kind::ReferralFailed ? "referral failed"
                       : failure.kind == PartialFailure::Kind::RegistrarLeftOut
                           ? "registrar left out"
                           : "dates left out";
    events.push_back(std::string(kind) + " " + failure.server + ": " + failure.error.message);
  }

  void answer(Answer answer) override {
    // The role's numeric value is the index, which ties ROLES to the order of the enumerators.
    const char* role = ROLES[static_cast<size_t>(answer.role)];
    if (const auto* whois = std::get_if<WhoisAnswer>(&answer.content)) {
      // Records whether rendering was negotiated and only the first line of the text, enough to
      // tell which server's answer this is.
      events.push_back(std::string(role) + " whois " + whois->server.endpoint() +
                       (whois->negotiated ? " negotiated: " : " plain: ") +
                       first_line(whois->text));
      return;
    }
    // What is not a WHOIS answer must be an RDAP one: std::get throws on any other alternative,
    // which fails the test.
    const auto& rdap = std::get<RdapAnswer>(answer.content);
    events.push_back(std::string(role) + " rdap " + rdap.url + " " + rdap.object_class);
  }

  // Only the two failures these tests provoke have names of their own; any other shows as "other"
  // and so cannot pass for one of them.
  void failed(Failure failure, const Error& error) override {
    const char* kind = failure == Failure::Query         ? "query failed"
                       : failure == Failure::EmptyAnswer ? "empty answer"
                                                         : "other";
    events.push_back(std::string(kind) + ": " + error.message);
  }

  void end() override { events.push_back("end"); }

 private:
  // Keep this in the order of the role's enumerators. A role added there needs its name here, or
  // answer would index past the end.
  static constexpr const char* ROLES[] = {"registry", "registrar", "referral",
                                          "radb",     "custom",    "dates"};

  // Without a newline find gives npos, and substr then takes the whole text: "a\nb" gives "a", and
  // "a" stays "a".
  static std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }
};

// WHOIS servers on a fake network: IANA names the registry, which RADB
// may stand in for.
const std::string IANA = "192.0.2.1";
const std::string REGISTRY = "192.0.2.2";
const std::string RADB = "192.0.2.3";
const std::string REFERRED = "192.0.2.4";
const std::string NOWHERE = "192.0.2.5";  // refuses every connection

// A WHOIS lookup of `query` through IANA, on `network`.
std::vector<std::string> whois_events(const std::string& query, FakeWhoisNetwork& network,
                                      const FrozenClock& clock, bool follow) {
  WhoisLookupSettings settings;
  settings.servers.iana_host = IANA;
  settings.servers.radb_host = RADB;
  // Points at the address that refuses connections, so a lookup that turned to the default
  // referral host would get no answer from it.
  settings.servers.default_referral_host = NOWHERE;
  settings.follow = follow;
  settings.transport = &network;
  const ParsedQuery parsed = test_support::parsed(query);
  auto lookup =
      whois_lookup(parsed, settings, VerboseLog(), LookupDeadline::after(seconds(30), clock));
  // ASSERT_TRUE cannot be used in a function that returns a value, so the check goes on and the
  // test below guards the access. A failed lookup then gives an empty list, which fails the
  // caller's comparison as well.
  EXPECT_TRUE(lookup.ok()) << lookup.error().message;
  RecordingWriter writer;
  if (lookup) write_lookup(parsed, std::move(lookup).value(), writer);
  return writer.events;
}

// IANA refers to the registry, whose only line is a "no entries found" error, so RADB is asked.
// The registry's answer leaves no event of its own, neither as an answer nor as a partial failure,
// and this happens with following switched off.
TEST(LookupEvents, AWhoisLookupWhoseRegistryHasNothingIsRadbsAnswer) {
  FrozenClock clock;
  FakeWhoisNetwork network(clock);
  network.serve(IANA, 43, standard_server("refer: " + REGISTRY + "\n"));
  network.serve(REGISTRY, 43, standard_server("%ERROR:101: no entries found\n"));
  network.serve(RADB, 43, standard_server("route: 192.0.2.0/24\norigin: AS64496\nsource: RADB\n"));

  EXPECT_EQ(whois_events("192.0.2.0/24", network, clock, false),
            (std::vector<std::string>{
                "begin 192.0.2.0/24",
                "radb whois " + RADB + ":43 negotiated: route: 192.0.2.0/24",
                "end",
            }));
}

// The registry's answer names a further server with a port of its own, 4343, which must show in
// the recorded endpoint instead of the usual 43. Both answers are handed over, the registry's
// first.
TEST(LookupEvents, FollowingTheReferralOfTheAnswer) {
  FrozenClock clock;
  FakeWhoisNetwork network(clock);
  const std::string answer = "NetRange: 192.0.2.0 - 192.0.2.255\nOrgName: Example\n";
  network.serve(IANA, 43, standard_server("refer: " + REGISTRY + "\n"));
  network.serve(REGISTRY, 43,
                standard_server(answer + "ReferralServer: whois://" + REFERRED + ":4343\n"));
  network.serve(REFERRED, 4343, standard_server("NetName: CUSTOMER-NET\n"));

  // Asked plainly: the referred server was offered nothing to render.
  EXPECT_EQ(whois_events("192.0.2.1", network, clock, true),
            (std::vector<std::string>{
                "begin 192.0.2.1",
                "registry whois " + REGISTRY + ":43 negotiated: NetRange: 192.0.2.0 - 192.0.2.255",
                "referral whois " + REFERRED + ":4343 plain: NetName: CUSTOMER-NET",
                "end",
            }));

  // A referred server that cannot be reached leaves the registry's answer.
  network.serve(REGISTRY, 43,
                standard_server(answer + "ReferralServer: whois://" + NOWHERE + ":4343\n"));
  // The same query again, now with a referral to an address that refuses. The failure comes before
  // the registry's answer in the list, although the registry had to answer before its referral
  // could be tried.
  EXPECT_EQ(whois_events("192.0.2.1", network, clock, true),
            (std::vector<std::string>{
                "begin 192.0.2.1",
                "referral failed " + NOWHERE + ":4343: Cannot connect to WHOIS server: " + NOWHERE +
                    ":4343",
                "registry whois " + REGISTRY + ":43 negotiated: NetRange: 192.0.2.0 - 192.0.2.255",
                "end",
            }));
  // The registry had something to show in both runs, so RADB must not have been asked at all.
  EXPECT_TRUE(network.requests(RADB, 43).empty());
}

const std::string BASE = "https://rdap.example.net";

// Takes the client from the caller, so that a test can change what it serves between two lookups
// of the same name.
std::vector<std::string> rdap_events(test_support::FakeHttpClient& client) {
  const RdapSettings settings{"https://data.iana.org/rdap/", BASE + "/registry/"};
  const ParsedQuery query = test_support::parsed("example.com");
  auto lookup =
      rdap_lookup(query, settings, client, VerboseLog(), LookupDeadline::after(RDAP_LOOKUP_BUDGET));
  EXPECT_TRUE(lookup.ok()) << lookup.error().message;
  RecordingWriter writer;
  if (lookup) write_lookup(query, std::move(lookup).value(), writer);
  return writer.events;
}

// The first run finds both records and hands over the registry's before the registrar's. The
// second gets JSON cut off after a key, which cannot be parsed: the registrar's record becomes a
// partial failure and the registry's answer stands.
TEST(LookupEvents, AnRdapLookupWithTheRegistrarsRecordAndWithoutIt) {
  test_support::FakeHttpClient client;
  client.base = BASE;
  client.serve(BASE + "/registry/domain/example.com", test_support::DOMAIN_ANSWER);
  client.serve(BASE + "/registrar/domain/EXAMPLE.COM", test_support::REGISTRAR_ANSWER);
  EXPECT_EQ(rdap_events(client),
            (std::vector<std::string>{
                "begin example.com",
                "registry rdap " + BASE + "/registry/domain/example.com domain",
                "registrar rdap " + BASE + "/registrar/domain/EXAMPLE.COM domain",
                "end",
            }));

  // Told before the answers, though it failed after the registry's.
  client.serve(BASE + "/registrar/domain/EXAMPLE.COM", "{\"x\": ");
  EXPECT_EQ(rdap_events(client),
            (std::vector<std::string>{
                "begin example.com",
                "registrar left out " + BASE + "/registrar/domain/EXAMPLE.COM: " +
                    "Invalid RDAP answer from " + BASE + "/registrar/domain/EXAMPLE.COM",
                "registry rdap " + BASE + "/registry/domain/example.com domain",
                "end",
            }));
}

// The events of `regscope --no-rdap QUERY` on `network`, as main hands
// them to the writer it chose; and what the run says on the error stream
// itself.
struct RunEvents {
  // Copied from the writer, which ends with run_events.
  std::vector<std::string> events;
  int status = EXIT_OK;
  std::string err;
};

RunEvents run_events(const std::string& query, FakeWhoisNetwork& network,
                     const FrozenClock& clock) {
  // Answers for two variables and reports the rest as unset, so the environment of the machine
  // running the tests does not reach the lookup through it.
  const EnvLookup env = [](const char* name) -> std::optional<std::string> {
    if (std::string_view(name) == "REGSCOPE_IANA_HOST") return IANA;
    if (std::string_view(name) == "REGSCOPE_RADB_HOST") return RADB;
    return std::nullopt;
  };
  const BuiltinServers servers = BuiltinServers::from_environment(env);
  // The count passed to parse_cli must match these three entries.
  const char* argv[] = {"regscope", "--no-rdap", query.c_str()};
  auto parsed = parse_cli(3, argv, servers);
  // The parser may return something other than a Cli, in which case there is nothing to run.
  // ADD_FAILURE marks the test as failed and, unlike FAIL, allows a value to be returned.
  if (!std::holds_alternative<Cli>(parsed)) {
    ADD_FAILURE() << query;
    return {};
  }
  const Cli& cli = std::get<Cli>(parsed);
  test_support::RefusingHttpClient http;
  SessionSettings settings;
  // The last test repeats one query with different servers behind it, and a kept answer could hide
  // the change.
  settings.use_cache = false;
  settings.user_agent = "regscope/test";
  // The session is given pointers to the clock, the network and the HTTP client. The client is
  // declared before it and so is destroyed after it; the other two belong to the caller.
  Session session(std::move(settings), env,
                  {.clock = &clock, .whois_transport = &network, .http = &http});
  RecordingWriter writer;
  std::ostringstream err;
  const int status = run_lookup(session, test_support::parsed(query), cli, servers, env,
                                VerboseLog(), output_format(cli), writer, err);
  return {writer.events, status, err.str()};
}

// A lookup with nothing to show tells the writer why, in place of answers:
// the writer says it as its format has it.
TEST(LookupEvents, ALookupWithNothingToShowTellsTheWriterWhy) {
  // Covers two ways to end with nothing: a registry that answers with white space only, which
  // counts as empty, and one that cannot be reached.
  FrozenClock clock;
  FakeWhoisNetwork network(clock);
  network.serve(IANA, 43, standard_server("refer: " + REGISTRY + "\n"));
  network.serve(REGISTRY, 43, standard_server(" \n"));
  const RunEvents empty = run_events("example.com", network, clock);
  EXPECT_EQ(empty.events,
            (std::vector<std::string>{
                "begin example.com",
                "empty answer: Empty response received. Please check if your query is correct.",
                "end",
            }));
  EXPECT_EQ(empty.status, EXIT_FAILURE_STATUS);

  network.serve(IANA, 43, standard_server("refer: " + NOWHERE + "\n"));
  // A refused connection was only a partial failure when the registry had already answered. Here
  // the registry itself refuses, no answer stands, and the whole query fails.
  const RunEvents unreachable = run_events("example.com", network, clock);
  EXPECT_EQ(unreachable.events,
            (std::vector<std::string>{
                "begin example.com",
                "query failed: Cannot connect to WHOIS server: " + NOWHERE + ":43",
                "end",
            }));
  EXPECT_EQ(unreachable.status, EXIT_FAILURE_STATUS);
  EXPECT_EQ(unreachable.err, "") << "said by the writer alone";
}

}  // namespace
}  // namespace regscope
