/*
 * Pins down how a lookup object becomes an RDAP query: the kind, which selects a bootstrap file,
 * the URL path and the object class. Two tables of cases go through classify_rdap_query, the first
 * with the object alone, so that its form decides, the second with a class the user named, which
 * can also end in an error. A last test fixes the file names that bootstrap_file gives.
 */
#include "rdap/rdap_query.hpp"

#include <gtest/gtest.h>

#include "support/parsed_query.hpp"

namespace regscope {
namespace {

// Without a named class the result is a plain query with no error to check: text that is no
// number, address or handle ends as a domain. The path is percent-encoded while the domain keeps
// the plain text, as "a b/c?d" shows.
TEST(ClassifyRdapQuery, KindKeyAndPath) {
  struct Case {
    const char* object;
    RdapKind kind;
    const char* path;
    // Left out for numbers, addresses and handles, whose query must then have an empty domain; the
    // reverse-DNS rows set it although their kind is an address.
    const char* domain = "";
  };
  const Case cases[] = {
      {"AS64496", RdapKind::Autnum, "autnum/64496"},
      {"as64511", RdapKind::Autnum, "autnum/64511"},
      {"64496", RdapKind::Autnum, "autnum/64496"},
      {"AS4294967295", RdapKind::Autnum, "autnum/4294967295"},
      // RDAP has no class for a range of AS numbers: the handle it looks like.
      {"AS64496-AS64511", RdapKind::Entity, "entity/AS64496-AS64511"},
      {"192.0.2.1", RdapKind::Ipv4, "ip/192.0.2.1"},
      {"192.0.2.0/24", RdapKind::Ipv4, "ip/192.0.2.0/24"},
      {"192.0.2.0/32", RdapKind::Ipv4, "ip/192.0.2.0/32"},
      {"2001:DB8:0::1", RdapKind::Ipv6, "ip/2001:db8::1"},
      {"2001:db8::/32", RdapKind::Ipv6, "ip/2001:db8::/32"},
      // The address as written, its host bits kept.
      {"192.0.2.77/24", RdapKind::Ipv4, "ip/192.0.2.77/24"},
      {"example.com", RdapKind::Domain, "domain/example.com", "example.com"},
      {"Example.COM.", RdapKind::Domain, "domain/example.com", "example.com"},
      {"bücher.example", RdapKind::Domain, "domain/xn--bcher-kva.example", "xn--bcher-kva.example"},
      // Past 32 bits, a bad prefix length: names after all, which no
      // bootstrap entry will list.
      {"AS4294967296", RdapKind::Domain, "domain/as4294967296", "as4294967296"},
      {"192.0.2.0/33", RdapKind::Domain, "domain/192.0.2.0%2F33", "192.0.2.0/33"},
      {"a b/c?d", RdapKind::Domain, "domain/a%20b%2Fc%3Fd", "a b/c?d"},
      // Handles: one label with a "-"; IDN top-level domains are names.
      {"ARIN-HOSTMASTER", RdapKind::Entity, "entity/ARIN-HOSTMASTER"},
      {"WA2477-RIPE", RdapKind::Entity, "entity/WA2477-RIPE"},
      {"xn--p1ai", RdapKind::Domain, "domain/xn--p1ai", "xn--p1ai"},
      {"-RIPE", RdapKind::Domain, "domain/-ripe", "-ripe"},
      {"RIPE-", RdapKind::Domain, "domain/ripe-", "ripe-"},
      // Reverse-DNS names: a domain path, found by the addresses.
      {"152.112.149.in-addr.arpa", RdapKind::Ipv4, "domain/152.112.149.in-addr.arpa",
       "152.112.149.in-addr.arpa"},
      {"8.B.D.0.1.0.0.2.IP6.ARPA.", RdapKind::Ipv6, "domain/8.b.d.0.1.0.0.2.ip6.arpa",
       "8.b.d.0.1.0.0.2.ip6.arpa"},
      {"256.in-addr.arpa", RdapKind::Domain, "domain/256.in-addr.arpa", "256.in-addr.arpa"},
  };
  for (const auto& c : cases) {
    const RdapQuery query = classify_rdap_query(test_support::parsed(c.object));
    EXPECT_EQ(query.kind, c.kind) << c.object;
    EXPECT_EQ(query.path, c.path) << c.object;
    EXPECT_EQ(query.domain, c.domain) << c.object;
    // The expected object comes from the same parser as the input, so this checks that the sent
    // form is carried over, not what that form is.
    EXPECT_EQ(query.object, test_support::parsed(c.object).sent);
  }
}

// A named class overrides the form: "AS64496" is an autnum above and the domain as64496 here. Kind
// and class can differ: 2.0.192.in-addr.arpa is asked for as a domain but keeps the IPv4 kind.
TEST(ClassifyRdapQuery, AsTheClassTheUserNamed) {
  struct Case {
    const char* object;
    RdapType type;
    RdapKind kind;
    const char* path;
    const char* object_class;
    // Empty means that the row must succeed. In a row with an error the kind is a filler that is
    // not compared.
    const char* error = "";
  };
  const Case cases[] = {
      {"ns1.nic.fr", RdapType::Nameserver, RdapKind::Domain, "nameserver/ns1.nic.fr", "nameserver"},
      {"NS1.Bücher.example.", RdapType::Nameserver, RdapKind::Domain,
       "nameserver/ns1.xn--bcher-kva.example", "nameserver"},
      {"as64496.example", RdapType::Domain, RdapKind::Domain, "domain/as64496.example", "domain"},
      {"AS64496", RdapType::Domain, RdapKind::Domain, "domain/as64496", "domain"},
      {"2.0.192.in-addr.arpa", RdapType::Domain, RdapKind::Ipv4, "domain/2.0.192.in-addr.arpa",
       "domain"},
      {"ARIN-HOSTMASTER", RdapType::Entity, RdapKind::Entity, "entity/ARIN-HOSTMASTER", "entity"},
      {"JD 1/x", RdapType::Entity, RdapKind::Entity, "entity/JD%201%2Fx", "entity"},
      {"192.0.2.0/24", RdapType::Ip, RdapKind::Ipv4, "ip/192.0.2.0/24", "ip network"},
      {"AS64496", RdapType::Autnum, RdapKind::Autnum, "autnum/64496", "autnum"},
      {"example.com", RdapType::Any, RdapKind::Domain, "domain/example.com", "domain"},
      {"example.com", RdapType::Ip, RdapKind::Domain, "", "",
       "Not an IP address or prefix: example.com"},
      {"192.0.2.1", RdapType::Autnum, RdapKind::Domain, "", "", "Not an AS number: 192.0.2.1"},
  };
  for (const auto& c : cases) {
    const auto query = classify_rdap_query(test_support::parsed(c.object), c.type);
    if (*c.error) {
      // ASSERT ends the test at the first wrong outcome, so error() is not read from a query that
      // succeeded.
      ASSERT_FALSE(query.ok()) << c.object;
      EXPECT_EQ(query.error().message, c.error);
      continue;
    }
    ASSERT_TRUE(query.ok()) << c.object;
    EXPECT_EQ(query.value().kind, c.kind) << c.object;
    EXPECT_EQ(query.value().path, c.path) << c.object;
    EXPECT_EQ(query.value().object_class, c.object_class) << c.object;
  }
}

// Name servers have the kind Domain in the rows above, so they share dns.json.
TEST(BootstrapFile, OnePerKind) {
  EXPECT_EQ(bootstrap_file(RdapKind::Domain), "dns.json");
  EXPECT_EQ(bootstrap_file(RdapKind::Ipv4), "ipv4.json");
  EXPECT_EQ(bootstrap_file(RdapKind::Ipv6), "ipv6.json");
  EXPECT_EQ(bootstrap_file(RdapKind::Autnum), "asn.json");
  EXPECT_EQ(bootstrap_file(RdapKind::Entity), "object-tags.json");
}

}  // namespace
}  // namespace regscope
