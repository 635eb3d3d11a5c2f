/*
 * Checks the politeness table against its own rules, then the limits that come out for given
 * servers, with and without overrides and a user's rate. The table test walks the rows themselves,
 * so a new row is held to the same rules without a change here. The other tests go through the key
 * functions, as the normal form of a host decides which row is found.
 */
#include "batch/politeness.hpp"

#include <gtest/gtest.h>

#include <set>

#include "text/text.hpp"

namespace regscope {
namespace {

using std::chrono::milliseconds;

TEST(PolitenessTable, OnlyPublishedFiguresAreMoreGenerousThanTheDefault) {
  std::set<std::pair<ServerProtocol, std::string_view>> seen;
  for (const PolitenessRow& row : politeness_rows()) {
    // insert() reports false for a pair already present. Lookup stops at the first match, so a
    // second row for the same protocol and host would never take effect.
    EXPECT_TRUE(seen.insert({row.protocol, row.host}).second) << row.host << " twice";
    // A row in another form could not be found, since keys are normalised and then compared
    // exactly. The WHOIS key serves for RDAP rows too, as both protocols normalise hosts alike.
    EXPECT_EQ(whois_server_key(row.host, 43).host, row.host) << "not in its normal form";
    EXPECT_GE(row.limits.max_in_flight, 1u) << row.host;
    EXPECT_FALSE(row.source.empty()) << row.host;
    const ServerLimits fallback =
        row.protocol == ServerProtocol::Whois ? DEFAULT_WHOIS_LIMITS : DEFAULT_RDAP_LIMITS;
    // Either figure is enough: RADB's row has the default's interval of 334 milliseconds but four
    // connections against one, so its source may not call it conservative.
    const bool more_generous = row.limits.max_in_flight > fallback.max_in_flight ||
                               row.limits.min_interval < fallback.min_interval;
    const bool conservative = starts_with(row.source, "conservative default");
    if (more_generous) {
      EXPECT_FALSE(conservative) << row.host;
    }
    // Stricter rows that state a figure, such as LACNIC's 6000 milliseconds, fall under neither
    // check.
    if (conservative) {
      EXPECT_EQ(row.limits, fallback) << row.host;
    }
  }
  // The registries a run meets most have rows of their own.
  for (const char* host :
       {"whois.iana.org", "whois.radb.net", "whois.ripe.net", "whois.arin.net", "whois.apnic.net",
        "whois.lacnic.net", "whois.afrinic.net", "whois.verisign-grs.com"}) {
    EXPECT_TRUE(seen.count({ServerProtocol::Whois, host})) << host;
  }
  for (const char* host : {"rdap.arin.net", "rdap.db.ripe.net", "rdap.apnic.net", "rdap.lacnic.net",
                           "rdap.afrinic.net", "rdap.verisign.com"}) {
    EXPECT_TRUE(seen.count({ServerProtocol::Rdap, host})) << host;
  }
}

TEST(Politeness, EachServerGetsItsRowOrItsProtocolsDefault) {
  struct Case {
    ServerKey server;
    ServerLimits limits;
  };
  const Case cases[] = {
      {whois_server_key("whois.radb.net", 43), {4, milliseconds(334)}},
      {whois_server_key("WHOIS.RADB.NET.", 43), {4, milliseconds(334)}},
      {rdap_server_key("rdap.lacnic.net", 443), {1, milliseconds(6000)}},
      {whois_server_key("whois.lacnic.net", 43), {1, milliseconds(6000)}},
      // The same host name under the other protocol is another server.
      {rdap_server_key("whois.radb.net", 443), DEFAULT_RDAP_LIMITS},
      {whois_server_key("whois.nic.example", 43), DEFAULT_WHOIS_LIMITS},
      {rdap_server_key("[2001:db8::1]", 8443), DEFAULT_RDAP_LIMITS},
  };
  const Politeness politeness;
  for (const auto& c : cases) {
    EXPECT_EQ(politeness.limits(c.server), c.limits) << server_name(c.server);
  }
  EXPECT_EQ(politeness.row(whois_server_key("whois.nic.example", 43)).source,
            "conservative default for a WHOIS server");
}

TEST(Politeness, AnOverriddenBuiltInServerKeepsItsLimits) {
  Politeness politeness;
  const ServerKey mirror = whois_server_key("127.0.0.5", 4343);
  // Asked before and after the override with the same key, which shows that the default comes
  // first and that the new name takes effect at once.
  EXPECT_EQ(politeness.limits(mirror), DEFAULT_WHOIS_LIMITS);
  politeness.stands_for(mirror, "whois.radb.net");
  EXPECT_EQ(politeness.limits(mirror), (ServerLimits{4, milliseconds(334)}));
  // The row carries the built-in host's name, not the mirror's address.
  EXPECT_EQ(politeness.row(mirror).host, "whois.radb.net");
}

TEST(Politeness, RateCapsEveryServerButNeverLoosensOne) {
  struct Case {
    double rate;
    ServerKey server;
    milliseconds interval;
  };
  // The interval is the longer of the row's own and 1000 divided by the rate, rounded up. A rate
  // of 0.5 gives 2000 milliseconds; 10 gives 100, which loses to 334 and to 6000. The extremes
  // meet the other bounds: 1e12 rounds up to one millisecond and loses to the row, while 1e-12 is
  // cut to one day.
  const Case cases[] = {
      {1, whois_server_key("whois.radb.net", 43), milliseconds(1000)},
      {0.5, rdap_server_key("rdap.example", 443), milliseconds(2000)},
      {3, rdap_server_key("rdap.example", 443), milliseconds(334)},
      {10, whois_server_key("whois.radb.net", 43), milliseconds(334)},
      {10, rdap_server_key("rdap.lacnic.net", 443), milliseconds(6000)},
      {1e12, whois_server_key("whois.radb.net", 43), milliseconds(334)},
      {1e-12, whois_server_key("whois.radb.net", 43), milliseconds(86'400'000)},
  };
  for (const auto& c : cases) {
    const Politeness politeness(PolitenessSettings{c.rate});
    const ServerLimits limits = politeness.limits(c.server);
    EXPECT_EQ(limits.min_interval, c.interval) << c.rate << " " << server_name(c.server);
    // The rate sets the pace alone; how many may run at once stays as the row has it.
    EXPECT_EQ(limits.max_in_flight, Politeness().limits(c.server).max_in_flight);
  }
}

// An IPv6 host shows brackets only in front of a port, however its key was written: the last case
// gives none and the fourth gives them, and both names follow the same rule.
TEST(ServerName, ThePortOnlyWhenNotTheProtocolsOwn) {
  EXPECT_EQ(server_name(whois_server_key("whois.example", 43)), "whois.example");
  EXPECT_EQ(server_name(whois_server_key("127.0.0.1", 4343)), "127.0.0.1:4343");
  EXPECT_EQ(server_name(rdap_server_key("rdap.example", 443)), "rdap.example");
  EXPECT_EQ(server_name(rdap_server_key("[2001:db8::1]", 8443)), "[2001:db8::1]:8443");
  EXPECT_EQ(server_name(whois_server_key("2001:db8::1", 43)), "2001:db8::1");
}

}  // namespace
}  // namespace regscope
