#include "main/lookup_writer.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fixture/fixture_server.hpp"
#include "fixture/rdap_documents.hpp"
#include "rdap/rdap_lookup.hpp"
#include "support/http_test_support.hpp"
#include "support/parsed_query.hpp"
#include "whois/whois_lookup.hpp"

namespace regscope {
namespace {

using std::chrono::seconds;
using test_support::FixtureServer;
using test_support::standard_server;

// A writer that keeps each event as a line: what a lookup hands to every
// writer, in the order it hands it.
class RecordingWriter final : public LookupWriter {
 public:
  std::vector<std::string> events;

  void begin(const ParsedQuery& query) override { events.push_back("begin " + query.typed); }

  void partial_failure(const PartialFailure& failure) override {
    const char* kind = failure.kind == PartialFailure::Kind::ReferralFailed ? "referral failed"
                                                                            : "registrar left out";
    events.push_back(std::string(kind) + " " + failure.server + ": " + failure.error.message);
  }

  void answer(Answer answer) override {
    const char* role = ROLES[static_cast<size_t>(answer.role)];
    if (const auto* whois = std::get_if<WhoisAnswer>(&answer.content)) {
      events.push_back(std::string(role) + " whois " + whois->server.endpoint() +
                       (whois->negotiated ? " negotiated: " : " plain: ") +
                       first_line(whois->text));
      return;
    }
    const auto& rdap = std::get<RdapAnswer>(answer.content);
    events.push_back(std::string(role) + " rdap " + rdap.url + " " + rdap.object_class);
  }

  void end() override { events.push_back("end"); }

 private:
  static constexpr const char* ROLES[] = {"registry", "registrar", "referral", "radb", "custom"};

  static std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }
};

// A WHOIS lookup of `query` through the IANA server at `iana`.
std::vector<std::string> whois_events(const std::string& query, const FixtureServer& iana,
                                      const FixtureServer& radb, bool follow) {
  WhoisLookupSettings settings;
  settings.servers.iana_host = iana.address();
  settings.servers.iana_port = iana.port();
  settings.servers.radb_host = radb.address();
  settings.servers.radb_port = radb.port();
  settings.servers.default_referral_host = "192.0.2.1";
  settings.follow = follow;
  const ParsedQuery parsed = test_support::parsed(query);
  auto lookup = whois_lookup(parsed, settings, VerboseLog(), LookupDeadline::after(seconds(30)));
  EXPECT_TRUE(lookup.ok()) << lookup.error().message;
  RecordingWriter writer;
  if (lookup) write_lookup(parsed, std::move(lookup).value(), writer);
  return writer.events;
}

TEST(LookupEvents, AWhoisLookupWhoseRegistryHasNothingIsRadbsAnswer) {
  FixtureServer iana(standard_server(""));
  FixtureServer registry(standard_server("%ERROR:101: no entries found\n"), iana.port());
  FixtureServer radb(standard_server("route: 192.0.2.0/24\norigin: AS64496\nsource: RADB\n"));
  iana.set_script(standard_server("refer: " + registry.address() + "\n"));

  EXPECT_EQ(whois_events("192.0.2.0/24", iana, radb, false),
            (std::vector<std::string>{
                "begin 192.0.2.0/24",
                "radb whois " + radb.endpoint() + " negotiated: route: 192.0.2.0/24",
                "end",
            }));
}

TEST(LookupEvents, FollowingTheReferralOfTheAnswer) {
  FixtureServer referred(standard_server("NetName: CUSTOMER-NET\n"));
  FixtureServer iana(standard_server(""));
  const std::string network = "NetRange: 192.0.2.0 - 192.0.2.255\nOrgName: Example\n";
  FixtureServer registry(
      standard_server(network + "ReferralServer: whois://" + referred.endpoint() + "\n"),
      iana.port());
  FixtureServer radb(standard_server(""));
  iana.set_script(standard_server("refer: " + registry.address() + "\n"));

  // Asked plainly: the referred server was offered nothing to render.
  EXPECT_EQ(whois_events("192.0.2.1", iana, radb, true),
            (std::vector<std::string>{
                "begin 192.0.2.1",
                "registry whois " + registry.endpoint() +
                    " negotiated: NetRange: 192.0.2.0 - 192.0.2.255",
                "referral whois " + referred.endpoint() + " plain: NetName: CUSTOMER-NET",
                "end",
            }));

  // A referred server that cannot be reached leaves the registry's answer.
  const std::string nowhere = test_support::refusing_address(referred.port());
  registry.set_script(standard_server(network + "ReferralServer: whois://" + nowhere + ":" +
                                      std::to_string(referred.port()) + "\n"));
  EXPECT_EQ(whois_events("192.0.2.1", iana, radb, true),
            (std::vector<std::string>{
                "begin 192.0.2.1",
                "referral failed " + nowhere + ":" + std::to_string(referred.port()) +
                    ": Cannot connect to WHOIS server: " + nowhere + ":" +
                    std::to_string(referred.port()),
                "registry whois " + registry.endpoint() +
                    " negotiated: NetRange: 192.0.2.0 - 192.0.2.255",
                "end",
            }));
  EXPECT_EQ(radb.connections(), 0);
}

const std::string BASE = "https://rdap.example.net";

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

}  // namespace
}  // namespace regscope
