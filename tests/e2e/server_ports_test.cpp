// Which port each server of a run is asked on: the port of a REGSCOPE_*_HOST
// setting, the IANA entry's port for the registry it refers to, and port 43
// when nothing names another.

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "fixture/fixture_server.hpp"
#include "fixture/run_program.hpp"
#include "whois/query_run.hpp"

namespace regscope::test_support {
namespace {

// The referral line gives a bare host name, so the port has to come from elsewhere: the expected
// server pairs that name with the port the IANA fixture was asked on, not with 43.
TEST(ReferralPort, TheReferredRegistryInheritsTheIanaPort) {
  FixtureServer iana(standard_server("refer: whois.registry.test\n"));
  ASSERT_TRUE(iana.listening());
  const WhoisServer iana_entry{iana.address(), "IANA", iana.port(), ServerRole::Iana};
  auto referred =
      follow_iana_referral(direct_transport(), iana_entry, "x", "ripe.test", std::nullopt,
                           VerboseLog(), LookupDeadline::after(std::chrono::seconds(60)));
  ASSERT_TRUE(referred.ok()) << referred.error().message;
  EXPECT_EQ(referred.value().server, WhoisServer::custom("whois.registry.test", iana.port()));
}

// Three settings against an answer without a referral: no port set gives the IANA entry's port,
// 4302 stays 4302, and an explicit 43 stays 43. The last case keeps a set 43 from being mistaken
// for "nothing set".
TEST(ReferralPort, TheDefaultReferralKeepsItsOwnPortElseTakesTheIanaPort) {
  FixtureServer iana(standard_server("% no referral here\n"));
  ASSERT_TRUE(iana.listening());
  const WhoisServer iana_entry{iana.address(), "IANA", iana.port(), ServerRole::Iana};
  const struct {
    std::optional<uint16_t> default_referral_port;
    uint16_t expected;
  } cases[] = {{std::nullopt, iana.port()}, {4302, 4302}, {43, 43}};
  for (const auto& c : cases) {
    std::ostringstream log_text;
    auto referred = follow_iana_referral(direct_transport(), iana_entry, "x", "ripe.test",
                                         c.default_referral_port, VerboseLog(true, log_text),
                                         LookupDeadline::after(std::chrono::seconds(60)));
    ASSERT_TRUE(referred.ok()) << referred.error().message;
    EXPECT_EQ(referred.value().server, WhoisServer::custom("ripe.test", c.expected));
    // The log is the same in all three cases: its last line names the default host without a port,
    // so the port chosen shows up in the returned server alone.
    EXPECT_EQ(log_text.str(), "Querying IANA at: " + iana.endpoint() +
                                  "\nConnecting to: " + iana.endpoint() +
                                  "\nNo referral found, using default: ripe.test\n");
  }
}

// The one run on the real WHOIS port: a host without a port is asked on
// 43, and so is the registry it refers to.
TEST(WhoisPort, HostsWithoutAPortAreAskedOnPort43) {
  // Binding port 43 usually needs privileges, so the run is skipped with the reason where it
  // cannot be had.
  if (auto reason = cannot_bind_port_43()) GTEST_SKIP() << *reason;
  // The registry has to be up first, because its address goes into the referral that the IANA
  // fixture serves. Both listen on 43, so their addresses tell them apart.
  FixtureServer registry(standard_server("domain: EXAMPLE.COM\n"), 43);
  ASSERT_TRUE(registry.listening());
  FixtureServer iana(standard_server("refer: " + registry.address() + "\n"), 43);
  ASSERT_TRUE(iana.listening());

  const ProgramRun run = run_binary({"-v", "--no-server-color", "example.com"},
                                    {{"REGSCOPE_IANA_HOST", iana.address()}});
  // The port is printed where a server is queried or connected to, even when it is the default;
  // the "referred to" and "Final server used" lines name the host alone.
  EXPECT_EQ(run.out,
            "Query: example.com\n"
            "Querying IANA at: " +
                iana.address() +
                ":43\n"
                "Connecting to: " +
                iana.address() +
                ":43\n"
                "IANA referred to: " +
                registry.address() +
                "\n"
                "Connecting to: " +
                registry.address() +
                ":43\n"
                "Final server used: " +
                registry.address() +
                "\n"
                "domain: EXAMPLE.COM\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  // Exact lists, so an extra request, such as a capability probe, would fail here.
  EXPECT_EQ(iana.requests(), std::vector<std::string>{"example.com\r\n"});
  EXPECT_EQ(registry.requests(), std::vector<std::string>{"example.com\r\n"});
}

}  // namespace
}  // namespace regscope::test_support
