// --json through the whole program: the WHOIS road (through IANA, with -s,
// with --follow, with the RADB fallback), the RDAP road and failures;
// every document checked against the schema and for escape sequences.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/scenario.hpp"
#include "fixture/fixture_server.hpp"
#include "fixture/http_fixture_server.hpp"
#include "fixture/rdap_documents.hpp"
#include "fixture/run_in_process.hpp"
#include "fixture/run_program.hpp"
#include "fixture/shared_fixtures.hpp"
#include "support/fake_whois_network.hpp"
#include "support/http_test_support.hpp"
#include "support/json_schema.hpp"
#include "support/test_clock.hpp"
#include "text/output_safety.hpp"

namespace regscope::test_support {
namespace {

using nlohmann::json;

const std::string ANSWER =
    "Domain Name: EXAMPLE.COM\r\nRegistry Expiry Date: 2030-08-13T04:00:00Z\r\n"
    "Name Server: A.IANA-SERVERS.NET\r\n";

void expect_valid_document(const std::string& text) {
  // Checked on the raw output, ahead of parsing, since a raw control character and its JSON escape
  // can no longer be told apart once parsed.
  EXPECT_EQ(check_output_safety(text), std::nullopt);
  REGSCOPE_EXPECT_SCHEMA_VALID(std::vector<std::string>{text});
}

// The document a run printed, checked for what every document must be.
json document_of(const ProgramRun& run) {
  expect_valid_document(run.out);
  // With exceptions off, output that is not JSON yields a discarded value instead of a throw. The
  // exit status is left to the calling test.
  return json::parse(run.out, nullptr, false);
}

// The whole output is compared, so member order, the two-space indent and the final line break
// count too. Inside the raw string \r\n is the JSON escape, not a line break. IANA's referral
// gives no port and the registry is asked on IANA's, so one ${port} serves both.
TEST(JsonOutput, ThroughIanaTheRegistryAnswerByteForByte) {
  // The plain exchange: no probe.
  run_scenario({
      .name = "json through IANA",
      .roles = {{"iana", standard_server("refer: ${registry}\n")},
                {"registry", standard_server(ANSWER)}},
      .args = {"--json", "example.com"},
      .wire = {{"iana", {"example.com\r\n"}}, {"registry", {"example.com\r\n"}}},
      .out = R"({
  "schema": 1,
  "query": "example.com",
  "protocol": "whois",
  "found": true,
  "answers": [
    {
      "protocol": "whois",
      "role": "registry",
      "server": "${registry}:${port}",
      "text": "Domain Name: EXAMPLE.COM\r\nRegistry Expiry Date: 2030-08-13T04:00:00Z\r\nName Server: A.IANA-SERVERS.NET\r\n"
    }
  ],
  "fields": {
    "expires": "2030-08-13T04:00:00Z",
    "name": "example.com",
    "nameservers": [
      "a.iana-servers.net"
    ]
  },
  "field_sources": {
    "expires": {
      "answer": 0,
      "line": 2
    },
    "name": {
      "answer": 0,
      "line": 1
    },
    "nameservers": [
      {
        "answer": 0,
        "line": 3
      }
    ]
  }
}
)",
  });
}

TEST(JsonOutput, AServerOfTheUsersChoiceIsCustomAndTheVerboseLogGoesToStandardError) {
  FixtureServer server(standard_server("domain: EXAMPLE.NET\nnserver: ns1.example.net\n"));
  // --json alone does away with the probe: --no-server-color is not given, yet the server sees
  // just the query. The verbose lines have to go to standard error, since one of them in the
  // output would break the document.
  const ProgramRun run = run_binary(asking(server, {"--json", "-v", "example.net"}));
  const json doc = document_of(run);
  EXPECT_EQ(doc["answers"][0]["role"], "custom");
  EXPECT_EQ(doc["answers"][0]["server"], server.endpoint());
  EXPECT_EQ(doc["fields"]["nameservers"], json::parse(R"(["ns1.example.net"])"));
  EXPECT_EQ(run.err, "Query: example.net\nUsing Custom server: " + server.endpoint() +
                         "\nConnecting to: " + server.endpoint() +
                         "\nFinal server used: " + server.address() + "\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(server.requests(), std::vector<std::string>{"example.net\r\n"});
}

TEST(JsonOutput, FollowTheRegistryThenTheRegistrar) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  // Its expiry, 2099, differs from the registry's 2020, so the expires field shows which answer it
  // was taken from.
  const std::string registrar_answer =
      "Domain Name: google.com\r\nRegistrar Registration Expiration Date: 2099-01-01T00:00:00Z\r\n"
      "Registrant Organization: Google LLC\r\nRegistrant Country: US\r\n";
  FixtureServer registrar(standard_server(registrar_answer));
  std::string registry_answer = read_shared_fixture("whois/verisign-com.txt").value_or("");
  const std::string from = "Registrar WHOIS Server: whois.markmonitor.com";
  ASSERT_NE(registry_answer.find(from), std::string::npos);
  registry_answer.replace(registry_answer.find(from), from.size(),
                          "Registrar WHOIS Server: " + registrar.endpoint());
  FixtureServer registry(standard_server(registry_answer));

  const ProgramRun run = run_binary(asking(registry, {"--json", "--follow", "google.com"}));
  const json doc = document_of(run);
  ASSERT_EQ(doc["answers"].size(), 2u);
  EXPECT_EQ(doc["answers"][0]["text"], registry_answer);
  EXPECT_EQ(doc["answers"][1]["role"], "referral");
  EXPECT_EQ(doc["answers"][1]["server"], registrar.endpoint());
  // Dates from the registry; the registrant from the registrar.
  EXPECT_EQ(doc["fields"]["expires"], "2020-09-14T04:00:00Z");
  // Both answers carry an expiry and the registry's, answer 0, wins. The registrant comes from
  // answer 1, where Registrant Organization is the third line.
  EXPECT_EQ(doc["field_sources"]["expires"]["answer"], 0);
  EXPECT_EQ(doc["fields"]["registrant_organization"], "Google LLC");
  EXPECT_EQ(doc["field_sources"]["registrant_organization"],
            json::parse(R"({"answer": 1, "line": 3})"));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

TEST(JsonOutput, AFailedReferralLeavesTheFirstAnswer) {
  // No fixture server is started for the referral: it names an address that turns down connections
  // on port 4343. The first answer is already in hand by then, hence the status 0 and a document
  // with one answer.
  const std::string refused = refusing_address(4343);
  FixtureServer registry(
      standard_server("Domain Name: EXAMPLE.COM\nRegistrar WHOIS Server: " + refused + ":4343\n"));
  const ProgramRun run = run_binary(asking(registry, {"--json", "--follow", "example.com"}));
  const json doc = document_of(run);
  EXPECT_EQ(doc["answers"].size(), 1u);
  // rfind with position 0 tests for a prefix; the reason that follows it is left open.
  EXPECT_EQ(run.err.rfind("Referral to " + refused + ":4343 failed: ", 0), 0u) << run.err;
  EXPECT_EQ(run.status, 0);
}

TEST(JsonOutput, AnswerWithEscapeSequencesStaysEscaped) {
  // The literal is split before 2J because a hex escape takes in as many hex digits as follow, so
  // the 2 would become part of \x9b. The bytes c2 9b are U+009B in UTF-8, the one-character form
  // of ESC [.
  FixtureServer server(
      standard_server("Registrar: \x1b[31mRed\x1b[0m\x1b]0;title\a\xc2\x9b"
                      "2J\n"));
  const ProgramRun run = run_binary(asking(server, {"--json", "example.com"}));
  const json doc = document_of(run);
  EXPECT_EQ(doc["fields"]["registrar"],
            "\x1b[31mRed\x1b[0m\x1b]0;title\a\xc2\x9b"
            "2J");
  EXPECT_NE(run.out.find(R"(\u001b[31mRed)"), std::string::npos);
}

// The answer without a match is dropped, not listed: the document has RADB's alone, under the role
// radb, and found is true. Route and origin give no fields here, so both objects are empty and are
// printed as {} on one line.
TEST(JsonOutput, RadbAnswerInPlaceOfAnEmptyOne) {
  run_scenario({
      .name = "json RADB fallback",
      .roles = {{"custom", standard_server("% No match\n")},
                {"radb", standard_server("route: 192.0.2.0/24\norigin: AS64496\n")}},
      .args = {"--json", "-p", "${port}", "192.0.2.0/24"},
      .env = {{"WHOIS_SERVER", "${custom}"}},
      .wire = {{"custom", {"192.0.2.0/24\r\n"}}, {"radb", {"192.0.2.0/24\r\n"}}},
      .out = R"({
  "schema": 1,
  "query": "192.0.2.0/24",
  "protocol": "whois",
  "found": true,
  "answers": [
    {
      "protocol": "whois",
      "role": "radb",
      "server": "${radb}:${port}",
      "text": "route: 192.0.2.0/24\norigin: AS64496\n"
    }
  ],
  "fields": {},
  "field_sources": {}
}
)",
  });
}

// A registry that holds no such name says so in words of its own: the
// document says it in one member, with no fields.
TEST(JsonOutput, ANoMatchAnswerIsFoundFalseWithNoFields) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  // Two registries with different wording are sent the same query, so found is decided by the text
  // of the answer. A name that is not registered is a result and not a failure: the status stays
  // 0.
  for (const char* file : {"verisign-com-nomatch.txt", "denic-de-free.txt"}) {
    FixtureServer server(
        standard_server(read_shared_fixture(std::string("whois/") + file).value_or("")));
    const ProgramRun run = run_binary(asking(server, {"--json", "u34jedzcq.de"}));
    const json doc = document_of(run);
    EXPECT_EQ(doc["found"], false) << file;
    EXPECT_EQ(doc["fields"], json::object()) << file;
    EXPECT_EQ(doc["answers"].size(), 1u) << file;
    EXPECT_EQ(run.status, 0) << file;
  }
  FixtureServer registered(standard_server(ANSWER));
  EXPECT_EQ(document_of(run_binary(asking(registered, {"--json", "example.com"})))["found"], true);
}

// The document of a failed lookup of `query`: `kind` and `message`, no
// answers. `message` may name a role as ${role}.
std::string error_document(const std::string& query, const std::string& kind,
                           const std::string& message) {
  // The three values are pasted in unescaped, so they must hold no quote, backslash or control
  // character. This document has an error member and neither protocol nor found.
  return "{\n  \"schema\": 1,\n  \"query\": \"" + query + "\",\n  \"error\": {\n    \"kind\": \"" +
         kind + "\",\n    \"message\": \"" + message +
         "\"\n  },\n  \"answers\": [],\n  \"fields\": {},\n  \"field_sources\": {}\n}\n";
}

// A failed lookup still prints its document, so that a script reading
// many learns of each; standard error says what it always said.
TEST(JsonOutput, AFailedLookupPrintsADocumentOfItsError) {
  // Standard error differs between the two: the failed connection gets the prefix "Query failed:
  // ", the empty response its message alone. The first role has std::nullopt for a script, so no
  // server answers there and no wire is expected.
  const Scenario cases[] = {
      {.name = "unreachable server",
       .roles = {{"custom", std::nullopt}},
       .args = {"--json", "-s", "${custom}", "-p", "${port}", "example.com"},
       .out = error_document("example.com", "refused",
                             "Cannot connect to WHOIS server: ${custom}:${port}"),
       .err = "Query failed: Cannot connect to WHOIS server: ${custom}:${port}\n",
       .status = 1},
      {.name = "empty answer",
       .roles = {{"custom", standard_server("")}},
       .args = {"--json", "-s", "${custom}", "-p", "${port}", "example.com"},
       .wire = {{"custom", {"example.com\r\n"}}},
       .out = error_document("example.com", "invalid_answer",
                             "Empty response received. Please check if your query is correct."),
       .err = "Empty response received. Please check if your query is correct.\n",
       .status = 1},
  };
  for (const auto& c : cases) run_scenario(c);
}

// Every kind a lookup can end in, played in process on a clock that its
// waits move: the document names the kind, the message is the one
// standard error gives.
struct ErrorCase {
  std::string name;
  // Sets up the fakes before the run. An address it does not serve refuses the connection, and a
  // host name has no address, which is why the first two cases can leave it empty.
  std::function<void(FakeWhoisNetwork&, FakeHttpClient&)> serve;
  std::vector<std::string> args;
  std::string kind;
  // Empty where the case does not fix the wording; the test then only requires that the document
  // and standard error say the same.
  std::string message;
  // Standard error; empty: "Query failed: " and the message.
  std::string err;
};

// These constants are initialised in file order, so RECORD and ASK_SERVER must stay below the ones
// they are built from.
const std::string SERVER = "192.0.2.7";
const std::string IANA = "192.0.2.1";
const std::string RDAP = "https://rdap.test";
// Where the com entry of DNS_BOOTSTRAP leads a lookup of example.com. A case that serves the
// bootstrap but nothing here ends in not_found.
const std::string RECORD = RDAP + "/registry/domain/example.com";

void serve_bootstrap(FakeHttpClient& http) {
  http.serve(RDAP + "/bootstrap/dns.json", DNS_BOOTSTRAP);
}

const std::vector<std::string> ASK_SERVER = {"--json", "-s", SERVER, "-p", "4343", "example.com"};
const std::vector<std::string> ASK_RDAP = {"--json", "--rdap", "example.com"};

std::vector<ErrorCase> error_cases() {
  // A refusal and a host that drops packets give the same message, so the kind alone tells them
  // apart: refused for one, unreachable for the other. A name without an address is unreachable as
  // well, and is reported with the default port, 43.
  return {
      {"a server that refuses", [](auto&, auto&) {}, ASK_SERVER, "refused",
       "Cannot connect to WHOIS server: " + SERVER + ":4343"},
      {"a name with no address",
       [](auto&, auto&) {},
       {"--json", "-s", "whois.test", "example.com"},
       "unreachable",
       "Cannot connect to WHOIS server: whois.test:43"},
      {"a host that drops every packet",
       [](FakeWhoisNetwork& network, auto&) { network.black_hole(SERVER, 4343); }, ASK_SERVER,
       "unreachable", "Cannot connect to WHOIS server: " + SERVER + ":4343"},
      {"a server that says nothing until the lookup's time is up",
       [](FakeWhoisNetwork& network, auto&) {
         // The server is there but sends nothing. The wait is spent on the test's clock, so the 2
         // s of --timeout cost no real time.
         network.serve(SERVER, 4343, FixtureScript{FixtureReply{"", ReplyMode::Silent}});
       },
       {"--json", "--timeout", "2", "-s", SERVER, "-p", "4343", "example.com"},
       "timed_out",
       "Failed to read response from WHOIS server: " + SERVER +
           ":4343 gave no complete answer within 2 s"},
      {"an empty answer",
       [](FakeWhoisNetwork& network, auto&) {
         // A space and a line break count as empty too, not just an answer of no bytes.
         network.serve(SERVER, 4343, standard_server(" \n"));
       },
       ASK_SERVER, "invalid_answer",
       "Empty response received. Please check if your query is correct.",
       "Empty response received. Please check if your query is correct.\n"},
      {"neither road knows the TLD",
       [](FakeWhoisNetwork& network, FakeHttpClient& http) {
         // Both roads have to fail for this outcome: IANA answers without a referral, and the
         // bootstrap registry offers no service for invalid. The message is printed without "Query
         // failed: ".
         network.serve(IANA, 43, standard_server("% This query returned 0 objects.\n"));
         serve_bootstrap(http);
       },
       {"--json", "example.invalid"},
       "not_found",
       "No WHOIS or RDAP service is known for .invalid",
       "No WHOIS or RDAP service is known for .invalid\n"},
      {"no RDAP record", [](auto&, FakeHttpClient& http) { serve_bootstrap(http); }, ASK_RDAP,
       "not_found", "The RDAP server has no record of example.com"},
      {"an RDAP answer that is not JSON",
       [](auto&, FakeHttpClient& http) {
         serve_bootstrap(http);
         // No status is passed, unlike the 429 below, so it is the body that makes this answer
         // invalid. The message names the URL it came from.
         http.serve(RECORD, "<html>");
       },
       ASK_RDAP, "invalid_answer", "Invalid RDAP answer from " + RECORD},
      {"an RDAP server that asks to come back later",
       [](auto&, FakeHttpClient& http) {
         serve_bootstrap(http);
         http.serve(RECORD, "", 429);
       },
       ASK_RDAP, "rate_limited", ""},
  };
}

TEST(JsonOutput, EachKindOfFailureIsNamedInItsDocument) {
  std::vector<std::string> documents;
  for (const ErrorCase& c : error_cases()) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so neither elapsed time nor a served address carries over. The
    // network is given this clock, so the clock is declared first and outlives it.
    FrozenClock clock;
    FakeWhoisNetwork network(clock);
    FakeHttpClient http;
    http.base = RDAP;
    c.serve(network, http);
    const ProgramRun run = run_in_process(
        c.args, {{"REGSCOPE_IANA_HOST", IANA}, {"REGSCOPE_RDAP_BOOTSTRAP", RDAP + "/bootstrap/"}},
        {.clock = &clock, .whois_transport = &network, .http = &http});
    EXPECT_EQ(run.status, 1);
    const json doc = json::parse(run.out, nullptr, false);
    // Fatal, because indexing a discarded value throws and the test would end without showing the
    // output that could not be read.
    ASSERT_TRUE(doc.is_object()) << run.out;
    EXPECT_EQ(doc["error"]["kind"], c.kind);
    const std::string message = doc["error"]["message"].get<std::string>();
    if (!c.message.empty()) {
      EXPECT_EQ(message, c.message);
    }
    // The message is taken from the document itself, so the two outputs are held to each other
    // even where the case names no wording.
    EXPECT_EQ(run.err, c.err.empty() ? "Query failed: " + message + "\n" : c.err);
    EXPECT_EQ(doc["answers"], json::array());
    EXPECT_FALSE(doc.contains("protocol"));
    EXPECT_EQ(check_output_safety(run.out), std::nullopt);
    documents.push_back(run.out);
  }
  REGSCOPE_EXPECT_SCHEMA_VALID(documents);
}

// Only a lookup is a document: a command line that cannot be carried
// out is no lookup.
TEST(JsonOutput, AUsageErrorPrintsNoDocument) {
  // A time-out of 0 and a name with an empty label are turned down as usage errors. Status 2 sets
  // them apart from the 1 of a failed lookup, and standard output stays empty.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--json", "--timeout", "0", "example.com"},
        std::vector<std::string>{"--json", "a..b"}}) {
    const ProgramRun run = run_binary(args);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, 2) << run.err;
  }
}

// Colour asked for, as a terminal would have it: a script reads standard
// error too, and gets no escape sequence there either.
TEST(JsonOutput, FailuresAndTheLogAreNeverColoured) {
  // In the --follow tests this variable colours the referral line even beside --no-color. With
  // --json the expected text holds no escape sequence, log lines included.
  const std::map<std::string, std::string> colour = {{"CLICOLOR_FORCE", "1"}};
  const Scenario cases[] = {
      {.name = "unreachable server",
       .roles = {{"custom", std::nullopt}},
       .args = {"--json", "-s", "${custom}", "-p", "${port}", "example.com"},
       .env = colour,
       .out = error_document("example.com", "refused",
                             "Cannot connect to WHOIS server: ${custom}:${port}"),
       .err = "Query failed: Cannot connect to WHOIS server: ${custom}:${port}\n",
       .status = 1},
      {.name = "empty answer, verbose",
       .roles = {{"custom", standard_server("")}},
       .args = {"--json", "-v", "-s", "${custom}", "-p", "${port}", "example.com"},
       .env = colour,
       .wire = {{"custom", {"example.com\r\n"}}},
       .out = error_document("example.com", "invalid_answer",
                             "Empty response received. Please check if your query is correct."),
       .err = "Query: example.com\nUsing Custom server: ${custom}:${port}\n"
              "Connecting to: ${custom}:${port}\nFinal server used: ${custom}\n"
              "Empty response received. Please check if your query is correct.\n",
       .status = 1},
  };
  for (const auto& c : cases) run_scenario(c);
  HttpFixtureServer http({{"/bootstrap/dns.json", {200, DNS_BOOTSTRAP}}});
  ASSERT_TRUE(http.listening());
  const ProgramRun run = run_binary(
      {"--json", "--rdap", "example.com"},
      {{"REGSCOPE_RDAP_BOOTSTRAP", http.base_url() + "/bootstrap/"}, {"CLICOLOR_FORCE", "1"}});
  EXPECT_EQ(run.err, "Query failed: The RDAP server has no record of example.com\n");
  EXPECT_EQ(run.status, 1);
}

TEST(JsonOutput, RdapRegistryAndRegistrarAsReceived) {
  HttpFixtureServer http({
      {"/bootstrap/dns.json", {200, DNS_BOOTSTRAP}},
      {"/registry/domain/example.com", {200, DOMAIN_ANSWER}},
      {"/registrar/domain/EXAMPLE.COM", {200, REGISTRAR_ANSWER}},
  });
  ASSERT_TRUE(http.listening());
  const std::string base = http.base_url();
  const ProgramRun run = run_binary({"--json", "--rdap", "example.com"},
                                    {{"REGSCOPE_RDAP_BOOTSTRAP", base + "/bootstrap/"}});
  const json doc = document_of(run);
  EXPECT_EQ(doc["protocol"], "rdap");
  ASSERT_EQ(doc["answers"].size(), 2u);
  EXPECT_EQ(doc["answers"][0]["role"], "registry");
  EXPECT_EQ(doc["answers"][0]["server"], base + "/registry/domain/example.com");
  // with_base() fills the server's address into the template first. Parsed values are compared, so
  // spacing and member order play no part.
  EXPECT_EQ(doc["answers"][0]["rdap"], json::parse(with_base(DOMAIN_ANSWER, base)));
  EXPECT_EQ(doc["answers"][1]["role"], "registrar");
  EXPECT_EQ(doc["fields"]["name"], "example.com");
  EXPECT_EQ(doc["fields"]["status"],
            json::parse(R"(["clientDeleteProhibited", "clientTransferProhibited"])"));
  EXPECT_EQ(doc["fields"]["registrar_iana_id"], "376");
  // For an RDAP answer the source is a JSON Pointer into the record, where a WHOIS answer has a
  // line number.
  EXPECT_EQ(doc["field_sources"]["name"], json::parse(R"({"answer": 0, "pointer": "/ldhName"})"));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

// A record that names no class is read as the class asked for, as the text
// reads it; its registrant's JSContact card gives the organisation.
TEST(JsonOutput, RdapRecordWithoutItsClassGivesItsFields) {
  // objectClassName is left out at each level, nameservers and entities included. Both dates have
  // to be there: with --json a missing one makes the program ask IANA for a WHOIS server, and this
  // run redirects only the RDAP bootstrap.
  const std::string record = R"({"ldhName": "example.com",
    "events": [{"eventAction": "registration", "eventDate": "2001-02-03T04:05:06Z"},
               {"eventAction": "expiration", "eventDate": "2031-02-03T04:05:06Z"}],
    "nameservers": [{"ldhName": "ns1.example.net"}],
    "entities": [{"roles": ["registrant"],
                  "jscard": {"@type": "Card", "organizations": {"o1": {"name": "Example Ltd"}}}}]})";
  HttpFixtureServer http({
      {"/bootstrap/dns.json", {200, DNS_BOOTSTRAP}},
      {"/registry/domain/example.com", {200, record}},
  });
  ASSERT_TRUE(http.listening());
  const ProgramRun run = run_binary({"--json", "--rdap", "example.com"},
                                    {{"REGSCOPE_RDAP_BOOTSTRAP", http.base_url() + "/bootstrap/"}});
  const json doc = document_of(run);
  EXPECT_EQ(doc["found"], true);
  EXPECT_EQ(doc["fields"]["created"], "2001-02-03T04:05:06Z");
  EXPECT_EQ(doc["fields"]["expires"], "2031-02-03T04:05:06Z");
  EXPECT_EQ(doc["fields"]["nameservers"], json::parse(R"(["ns1.example.net"])"));
  EXPECT_EQ(doc["fields"]["registrant_organization"], "Example Ltd");
  // The path goes by index through the entities array and by key through the card's organizations:
  // entity 0, then o1.
  EXPECT_EQ(doc["field_sources"]["registrant_organization"]["pointer"],
            "/entities/0/jscard/organizations/o1/name");
  EXPECT_EQ(run.status, 0);
}

// The protocol of each answer, then the document's.
std::vector<std::string> protocols(const json& doc) {
  // A missing member is read as none rather than throwing, so it shows in the compared list. Two
  // RDAP answers give rdap, rdap, document rdap.
  std::vector<std::string> named;
  for (const json& answer : doc["answers"]) named.push_back(answer.value("protocol", "none"));
  named.push_back("document " + doc.value("protocol", std::string("none")));
  return named;
}

// Each answer says which protocol gave it, on every road: WHOIS with its
// referral, RDAP with the registrar's record, and RDAP taken by itself
// where IANA names no WHOIS server.
TEST(JsonOutput, EachAnswerNamesItsProtocol) {
  const std::string referred_answer = "Domain Name: example.com\nRegistrant Country: US\n";
  FixtureServer referred(standard_server(referred_answer));
  FixtureServer registry(standard_server(
      "Domain Name: EXAMPLE.COM\nRegistrar WHOIS Server: " + referred.endpoint() + "\n"));
  // The empty whois: value means that IANA names no server for dev, which sends the lookup to RDAP
  // without --rdap.
  FixtureServer iana(standard_server("domain: DEV\n\nwhois:\n\nstatus: ACTIVE\n"));
  HttpFixtureServer http({
      {"/bootstrap/dns.json",
       {200, bootstrap({R"([["com"], ["${base}/registry/"]])", R"([["dev"], ["${base}/dev/"]])"})}},
      {"/registry/domain/example.com", {200, DOMAIN_ANSWER}},
      {"/registrar/domain/EXAMPLE.COM", {200, REGISTRAR_ANSWER}},
      {"/dev/domain/example.dev",
       {200, R"({"objectClassName": "domain", "ldhName": "example.dev"})"}},
  });
  ASSERT_TRUE(http.listening());
  const std::map<std::string, std::string> env = {
      {"REGSCOPE_RDAP_BOOTSTRAP", http.base_url() + "/bootstrap/"},
      {"REGSCOPE_IANA_HOST", iana.endpoint()}};
  std::vector<std::string> documents;
  // Runs with the shared environment and keeps the output, so that the schema check at the end
  // covers all three runs.
  const auto protocols_of = [&](const std::vector<std::string>& args) {
    const ProgramRun run = run_binary(args, env);
    EXPECT_EQ(run.status, 0) << run.err;
    documents.push_back(run.out);
    return protocols(json::parse(run.out, nullptr, false));
  };
  EXPECT_EQ(protocols_of(asking(registry, {"--json", "--follow", "example.com"})),
            (std::vector<std::string>{"whois", "whois", "document whois"}));
  EXPECT_EQ(protocols_of({"--json", "--rdap", "example.com"}),
            (std::vector<std::string>{"rdap", "rdap", "document rdap"}));
  EXPECT_EQ(protocols_of({"--json", "example.dev"}),
            (std::vector<std::string>{"rdap", "document rdap"}));
  // Of the three runs only the last reaches IANA: the first is given its server and the second
  // goes straight to RDAP. The dev record has no dates either, yet IANA is still asked only once.
  EXPECT_EQ(iana.requests(), std::vector<std::string>{"example.dev\r\n"});
  REGSCOPE_EXPECT_SCHEMA_VALID(documents);
}

TEST(JsonOutput, RdapWithoutARecordFails) {
  // The same failure as in error_cases(), here with the built program over a real HTTP connection
  // and with the whole document compared.
  HttpFixtureServer http({{"/bootstrap/dns.json", {200, DNS_BOOTSTRAP}}});
  ASSERT_TRUE(http.listening());
  const ProgramRun run = run_binary({"--json", "--rdap", "example.com"},
                                    {{"REGSCOPE_RDAP_BOOTSTRAP", http.base_url() + "/bootstrap/"}});
  EXPECT_EQ(run.out, error_document("example.com", "not_found",
                                    "The RDAP server has no record of example.com"));
  EXPECT_EQ(run.err, "Query failed: The RDAP server has no record of example.com\n");
  EXPECT_EQ(run.status, 1);
}

}  // namespace
}  // namespace regscope::test_support
