// --json where a domain's RDAP record lacks its registration or expiration
// date: the WHOIS server that IANA names is asked for them, once and
// plainly, against fixture WHOIS servers (IANA, the registry) and a fixture
// HTTP server (the RDAP bootstrap registry and the registry's service) on
// loopback; and on a clock of the test's own where the server keeps silent.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fixture/fixture_server.hpp"
#include "fixture/http_fixture_server.hpp"
#include "fixture/rdap_documents.hpp"
#include "fixture/run_in_process.hpp"
#include "fixture/run_program.hpp"
#include "support/fake_whois_network.hpp"
#include "support/http_test_support.hpp"
#include "support/json_schema.hpp"
#include "support/test_clock.hpp"
#include "text/output_safety.hpp"

namespace regscope::test_support {
namespace {

using nlohmann::json;

// A ccTLD registry's record as some publish it: the registration, no
// expiration.
const std::string WITHOUT_EXPIRY = R"({
  "objectClassName": "domain",
  "ldhName": "example.ch",
  "events": [{"eventAction": "registration", "eventDate": "2001-02-03T04:05:06Z"}],
  "nameservers": [{"objectClassName": "nameserver", "ldhName": "ns1.example.ch"}]
})";
const std::string WITH_BOTH = R"({
  "objectClassName": "domain",
  "ldhName": "example.ch",
  "events": [{"eventAction": "registration", "eventDate": "2001-02-03T04:05:06Z"},
             {"eventAction": "expiration", "eventDate": "2032-02-03T04:05:06Z"}]
})";

// The same registry over WHOIS: other dates, and a registrar that the RDAP
// record does not name.
const std::string REGISTRY_ANSWER =
    "Domain Name: example.ch\r\nCreation Date: 1999-01-01\r\n"
    "Registry Expiry Date: 2031-02-03T04:05:06Z\r\nRegistrar: Example Registrar AG\r\n";

const std::string CH_BOOTSTRAP = bootstrap({R"([["ch"], ["${base}/ch/"]])"});

// IANA and the registry on one port (a referral keeps IANA's), the RDAP
// services, and a cache folder shared by the runs of a test.
class RdapDates : public ::testing::Test {
 protected:
  void SetUp() override {
    iana_ = std::make_unique<FixtureServer>(FixtureScript{});
    ASSERT_TRUE(iana_->listening());
    registry_ = std::make_unique<FixtureServer>(standard_server(REGISTRY_ANSWER), iana_->port());
    ASSERT_TRUE(registry_->listening());
    refer_to(registry_->address());
    serve_record(WITHOUT_EXPIRY);
    ASSERT_TRUE(http_.listening());
    char pattern[] = "/tmp/regscope-dates-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    cache_home_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(cache_home_, ignored);
  }

  void refer_to(const std::string& host) {
    iana_->set_script(
        standard_server("% IANA WHOIS server\n\ndomain:       CH\n\nrefer:        " + host + "\n"));
  }
  void serve_record(const std::string& record) {
    http_.set_routes(
        {{"/bootstrap/dns.json", {200, CH_BOOTSTRAP}}, {"/ch/domain/example.ch", {200, record}}});
  }

  ProgramRun run(std::vector<std::string> args) {
    args.push_back("example.ch");
    return run_binary(args, {{"REGSCOPE_IANA_HOST", iana_->endpoint()},
                             {"REGSCOPE_RDAP_BOOTSTRAP", http_.base_url() + "/bootstrap/"},
                             {"XDG_CACHE_HOME", cache_home_}});
  }

  static void expect_valid(const std::string& document) {
    EXPECT_EQ(check_output_safety(document), std::nullopt);
    REGSCOPE_EXPECT_SCHEMA_VALID(std::vector<std::string>{document});
  }

  // The document of a run that succeeded, checked for what every document
  // must be.
  static json document_of(const ProgramRun& run) {
    EXPECT_EQ(run.status, 0) << run.err;
    expect_valid(run.out);
    return json::parse(run.out, nullptr, false);
  }

  std::unique_ptr<FixtureServer> iana_;
  std::unique_ptr<FixtureServer> registry_;
  HttpFixtureServer http_;
  std::string cache_home_;
};

TEST_F(RdapDates, TheMissingExpiryComesFromTheRegistrysWhoisAnswer) {
  const json doc = document_of(run({"--json", "--rdap"}));
  EXPECT_EQ(iana_->requests(), std::vector<std::string>{"example.ch\r\n"});
  // Plainly: no probe, nothing asked to be rendered.
  EXPECT_EQ(registry_->requests(), std::vector<std::string>{"example.ch\r\n"});
  EXPECT_EQ(doc["protocol"], "rdap");
  ASSERT_EQ(doc["answers"].size(), 2u);
  EXPECT_EQ(doc["answers"][0]["protocol"], "rdap");
  EXPECT_EQ(doc["answers"][1], json({{"protocol", "whois"},
                                     {"role", "registry"},
                                     {"server", registry_->endpoint()},
                                     {"text", REGISTRY_ANSWER}}));
  EXPECT_EQ(doc["fields"]["expires"], "2031-02-03T04:05:06Z");
  EXPECT_EQ(doc["field_sources"]["expires"], json::parse(R"({"answer": 1, "line": 3})"));
  // RDAP's own date stands; WHOIS lends the dates alone.
  EXPECT_EQ(doc["fields"]["created"], "2001-02-03T04:05:06Z");
  EXPECT_EQ(doc["field_sources"]["created"]["answer"], 0);
  EXPECT_FALSE(doc["fields"].contains("registrar"));
  EXPECT_EQ(doc["fields"]["nameservers"], json::parse(R"(["ns1.example.ch"])"));

  // IANA's referral is remembered, as on the WHOIS road.
  const json again = document_of(run({"--json", "--rdap"}));
  EXPECT_EQ(again["fields"]["expires"], "2031-02-03T04:05:06Z");
  EXPECT_EQ(iana_->requests().size(), 1u);
  EXPECT_EQ(registry_->requests().size(), 2u);
}

// Nothing is asked when RDAP gives both dates, nor for the text, which
// shows the record as it is.
TEST_F(RdapDates, WhoisIsNotAskedWhenNothingIsMissingNorForTheText) {
  serve_record(WITH_BOTH);
  const json doc = document_of(run({"--json", "--rdap"}));
  EXPECT_EQ(doc["answers"].size(), 1u);
  EXPECT_EQ(doc["fields"]["expires"], "2032-02-03T04:05:06Z");

  serve_record(WITHOUT_EXPIRY);
  const ProgramRun text = run({"--rdap", "--no-color"});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("created:        2001-02-03T04:05:06Z"), std::string::npos) << text.out;
  EXPECT_EQ(text.out.find("expires"), std::string::npos) << text.out;
  EXPECT_EQ(text.err, "");

  EXPECT_TRUE(iana_->requests().empty());
  EXPECT_TRUE(registry_->requests().empty());
}

TEST_F(RdapDates, IanaNamingNoWhoisServerLeavesTheRecordAsItIs) {
  iana_->set_script(standard_server("domain:       CH\n\nwhois:\n\nstatus:       ACTIVE\n"));
  const ProgramRun ran = run({"--json", "--rdap"});
  const json doc = document_of(ran);
  EXPECT_EQ(doc["answers"].size(), 1u);
  EXPECT_FALSE(doc["fields"].contains("expires"));
  EXPECT_EQ(ran.err, "");
  EXPECT_EQ(iana_->requests().size(), 1u);
  EXPECT_TRUE(registry_->requests().empty());
}

// The records stand when their WHOIS server fails: said on standard error,
// the status 0.
TEST_F(RdapDates, AFailedWhoisServerIsAPartialFailure) {
  const std::string refusing = refusing_address(iana_->port());
  refer_to(refusing);
  const ProgramRun ran = run({"--json", "--rdap"});
  const json doc = document_of(ran);
  EXPECT_EQ(doc["answers"].size(), 1u);
  EXPECT_FALSE(doc["fields"].contains("expires"));
  const std::string server = refusing + ":" + std::to_string(iana_->port());
  EXPECT_EQ(ran.err, "Asking " + server + " for the dates RDAP lacks failed: Cannot connect to " +
                         "WHOIS server: " + server + "\n");
}

// Where the WHOIS server that IANA names has just reset the connection and
// the lookup turned to RDAP by itself, that server is not asked again.
TEST_F(RdapDates, AServerThatFailedOnTheWayToRdapIsNotAskedAgain) {
  registry_->set_script(FixtureScript{FixtureReply{"", ReplyMode::Reset}});
  const ProgramRun ran = run({"--json"});
  const json doc = document_of(ran);
  ASSERT_EQ(doc["answers"].size(), 1u);
  EXPECT_EQ(doc["answers"][0]["protocol"], "rdap");
  EXPECT_EQ(registry_->requests().size(), 1u);
  EXPECT_EQ(
      ran.err.rfind("Asking " + registry_->endpoint() + " for the dates RDAP lacks failed: ", 0),
      0u)
      << ran.err;
}

// A registry that trickles its answer for longer than the lookup would
// wait: the step ends within the referral's bound of the lookup's time,
// and the records stand.
TEST(RdapDatesOnTheClock, ATricklingWhoisServerCostsNoMoreThanItsBound) {
  FrozenClock clock;
  FakeWhoisNetwork network(clock);
  network.serve("192.0.2.1", 43, standard_server("refer: 192.0.2.2\n"));
  network.serve(
      "192.0.2.2", 43,
      FixtureScript{FixtureReply{REGISTRY_ANSWER + std::string(1000, ' '), ReplyMode::Trickle}});
  FakeHttpClient http;
  http.base = "https://rdap.test";
  http.serve("https://rdap.test/bootstrap/dns.json", CH_BOOTSTRAP);
  http.serve("https://rdap.test/ch/domain/example.ch", WITHOUT_EXPIRY);
  const auto start = clock.now();
  const ProgramRun ran =
      run_in_process({"--json", "--rdap", "example.ch"},
                     {{"REGSCOPE_IANA_HOST", "192.0.2.1"},
                      {"REGSCOPE_RDAP_BOOTSTRAP", "https://rdap.test/bootstrap/"}},
                     {.clock = &clock, .whois_transport = &network, .http = &http});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.err,
            "Asking 192.0.2.2:43 for the dates RDAP lacks failed: Failed to read response from "
            "WHOIS server: 192.0.2.2:43 gave no complete answer within 30 s\n");
  EXPECT_LE(clock.now() - start, std::chrono::seconds(30));
  const json doc = json::parse(ran.out, nullptr, false);
  EXPECT_EQ(doc["answers"].size(), 1u);
  EXPECT_FALSE(doc["fields"].contains("expires"));
}

}  // namespace
}  // namespace regscope::test_support
