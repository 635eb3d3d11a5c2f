/*
 * Checks the two choices made before a lookup connects anywhere: which server is asked first, and
 * whether RADB may stand in for an empty answer. Each test walks a table whose cases start from
 * the same test servers and change only what the user would have set. The query is parsed for each
 * case because a DN42 AS number in it counts like the DN42 switch. No transport is set, since
 * neither function under test uses one.
 */
#include "whois/whois_lookup.hpp"
#include "support/parsed_query.hpp"

#include <gtest/gtest.h>

namespace regscope {
namespace {

BuiltinServers servers() {
  BuiltinServers s;
  s.iana_host = "iana.test";
  s.default_referral_host = "ripe.test";
  s.radb_host = "radb.test";
  s.dn42_host = "dn42.test";
  s.bgptools_host = "bgp.test";
  s.bgptools_name = "bgp.tools";
  return s;
}

// Settings with the test servers; `pin` sets what the user chose.
WhoisLookupSettings settings(void (*pin)(WhoisLookupSettings&) = nullptr) {
  WhoisLookupSettings s;
  s.servers = servers();
  // Runs after the servers are filled in; without `pin` the settings are those of a user who chose
  // nothing.
  if (pin) pin(s);
  return s;
}

TEST(SelectServer, FirstRuleThatAppliesWins) {
  struct Case {
    const char* name;
    const char* query;
    WhoisLookupSettings settings;
    WhoisServer expected;
  };
  const Case cases[] = {
      {"iana by default", "example.com", settings(),
       WhoisServer{"iana.test", "IANA", 43, ServerRole::Iana}},
      {"port does not move iana", "x", settings([](auto& s) { s.port = 4343; }),
       WhoisServer{"iana.test", "IANA", 43, ServerRole::Iana}},
      {"dn42 asn", "as4242420000", settings(), WhoisServer{"dn42.test", "DN42", 43}},
      {"dn42 beats server", "x", settings([](auto& s) {
         // The user's port goes only to a server the user named, so DN42 stays on 43 although 4343
         // is set here.
         s.dn42 = true;
         s.server = "s.test";
         s.port = 4343;
       }),
       WhoisServer{"dn42.test", "DN42", 43}},
      {"bgptools beats server", "x", settings([](auto& s) {
         s.bgptools = true;
         s.server = "s.test";
       }),
       WhoisServer{"bgp.test", "bgp.tools", 43}},
      {"server with port", "x", settings([](auto& s) {
         // Both hosts are set to show the order: the user's server is looked at before the
         // environment's, and takes the port.
         s.server = "s.test";
         s.environment_server = "env.test";
         s.port = 4343;
       }),
       WhoisServer{"s.test", "Custom", 4343}},
      {"environment with port", "x", settings([](auto& s) {
         s.environment_server = "env.test";
         s.port = 4343;
       }),
       WhoisServer{"env.test", "Custom", 4343}},
      {"empty environment value", "x", settings([](auto& s) { s.environment_server = ""; }),
       WhoisServer{"", "Custom", 43}},
      {"environment value untrimmed", "x",
       settings([](auto& s) { s.environment_server = " e.test "; }),
       WhoisServer{" e.test ", "Custom", 43}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(select_server(test_support::parsed(c.query), c.settings), c.expected) << c.name;
  }
}

TEST(RadbFallbackAllowed, OnlyWhenTheServerWasNotPinned) {
  struct Case {
    const char* name;
    const char* query;
    WhoisLookupSettings settings;
    bool allowed;
  };
  // The last case leaves the settings alone: as4242420000 rules RADB out through the parsed query.
  const Case cases[] = {
      {"left to us", "192.0.2.0/24", settings(), true},
      {"environment server", "192.0.2.0/24",
       settings([](auto& s) { s.environment_server = "env.test"; }), true},
      {"server", "192.0.2.0/24", settings([](auto& s) { s.server = "whois.example"; }), false},
      {"bgptools", "192.0.2.0/24", settings([](auto& s) { s.bgptools = true; }), false},
      {"dn42 switch", "192.0.2.0/24", settings([](auto& s) { s.dn42 = true; }), false},
      {"dn42 asn", "as4242420000", settings(), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(radb_fallback_allowed(test_support::parsed(c.query), c.settings), c.allowed)
        << c.name;
  }
}

}  // namespace
}  // namespace regscope
