/*
 * Checks classification, the prefix parsers, containment and the bootstrap file names against
 * tables of literal inputs. Most tests loop over rows of input and expected result, and the text
 * streamed after a check names the row that failed. EXPECT lets the remaining rows run, while
 * ASSERT ends the test where later lines depend on the result. The reverse-DNS and containment
 * tests build their operands with parse_ip_prefix, so a fault there shows up in them as well.
 */
#include "rdap/rdap_query.hpp"

#include <gtest/gtest.h>

namespace regscope {
namespace {

TEST(ClassifyRdapQuery, KindKeyAndPath) {
  struct Case {
    const char* object;
    RdapKind kind;
    const char* path;
    // Stays empty for AS numbers, addresses and handles, which never set a domain. Reverse-DNS
    // rows do fill it, although their kind is an address family.
    const char* domain = "";
  };
  const Case cases[] = {
      {"AS64496", RdapKind::Autnum, "autnum/64496"},
      {"as64511", RdapKind::Autnum, "autnum/64511"},
      {"64496", RdapKind::Autnum, "autnum/64496"},
      {"AS4294967295", RdapKind::Autnum, "autnum/4294967295"},
      {"192.0.2.1", RdapKind::Ipv4, "ip/192.0.2.1"},
      {"192.0.2.0/24", RdapKind::Ipv4, "ip/192.0.2.0/24"},
      {"192.0.2.0/32", RdapKind::Ipv4, "ip/192.0.2.0/32"},
      {"2001:DB8:0::1", RdapKind::Ipv6, "ip/2001:db8::1"},
      {"2001:db8::/32", RdapKind::Ipv6, "ip/2001:db8::/32"},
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
    const RdapQuery query = classify_rdap_query(c.object);
    EXPECT_EQ(query.kind, c.kind) << c.object;
    EXPECT_EQ(query.path, c.path) << c.object;
    EXPECT_EQ(query.domain, c.domain) << c.object;
    // The object must survive exactly as typed, even where the domain and path were lower-cased or
    // lost a final dot.
    EXPECT_EQ(query.object, c.object);
  }
}

TEST(ClassifyRdapQuery, AsTheClassTheUserNamed) {
  struct Case {
    const char* object;
    RdapType type;
    RdapKind kind;
    const char* path;
    const char* object_class;
    // A non-empty text marks a row that must fail. The kind, path and class of such a row are not
    // compared.
    const char* error = "";
  };
  // The same text can give different queries: "AS64496" is a name when asked as a domain and a
  // number when asked as an autnum. "2.0.192.in-addr.arpa" asked as a domain still gets the Ipv4
  // kind, since that branch also looks for reverse names.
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
    const auto query = classify_rdap_query(c.object, c.type);
    if (*c.error) {
      ASSERT_FALSE(query.ok()) << c.object;
      EXPECT_EQ(query.error().message, c.error);
      // Skips the checks on the value, which apply only to a query that was built.
      continue;
    }
    ASSERT_TRUE(query.ok()) << c.object;
    EXPECT_EQ(query.value().kind, c.kind) << c.object;
    EXPECT_EQ(query.value().path, c.path) << c.object;
    EXPECT_EQ(query.value().object_class, c.object_class) << c.object;
  }
}

TEST(ParseReverseDnsName, TheAddressesItNames) {
  struct Case {
    const char* name;
    const char* prefix;  // nullptr: not a reverse name
  };
  // In the nine-nibble row the last one read, 1, lands in the high half of the fifth byte as 0x10,
  // hence 2001:db8:1000::/36. The refused rows cover no label at all, five labels where four fit,
  // a label that is not digits, two characters for one nibble, a letter past f and an empty label.
  const Case cases[] = {
      {"152.112.149.in-addr.arpa", "149.112.152.0/24"},
      {"1.2.0.192.in-addr.arpa.", "192.0.2.1/32"},
      {"192.in-addr.arpa", "192.0.0.0/8"},
      {"8.b.d.0.1.0.0.2.ip6.arpa", "2001:db8::/32"},
      {"1.8.b.d.0.1.0.0.2.ip6.arpa", "2001:db8:1000::/36"},
      {"in-addr.arpa", nullptr},
      {"1.2.3.4.5.in-addr.arpa", nullptr},
      {"0/25.2.0.192.in-addr.arpa", nullptr},
      {"01.ip6.arpa", nullptr},
      {"g.ip6.arpa", nullptr},
      {"2..192.in-addr.arpa", nullptr},
      {"example.arpa", nullptr},
  };
  for (const auto& c : cases) {
    IpPrefix got;
    const bool parsed = parse_reverse_dns_name(c.name, got);
    EXPECT_EQ(parsed, c.prefix != nullptr) << c.name;
    // Goes on only when there is a prefix to compare, which also keeps a null pointer from
    // reaching parse_ip_prefix.
    if (!parsed || !c.prefix) continue;
    IpPrefix expected;
    ASSERT_TRUE(parse_ip_prefix(c.prefix, expected));
    // Equality covers the family, all 16 bytes and the length, so stray bits in unused bytes would
    // fail too.
    EXPECT_EQ(got, expected) << c.name;
  }
}

TEST(PrefixContains, SameFamilyShorterPrefixEqualLeadingBits) {
  struct Case {
    const char* outer;
    const char* inner;
    bool contained;
  };
  // With a /25 the mask on the fourth byte is 0x80: 128 and 200 both keep that bit, while 0 and
  // 128 differ. The /0 row compares no bits at all and so covers every IPv4 address. An inner
  // address without a length counts as /32 or /128.
  const Case cases[] = {
      {"192.0.0.0/8", "192.0.2.1", true},
      {"192.0.0.0/16", "192.0.2.0/24", true},
      {"192.0.2.0/24", "192.0.0.0/16", false},
      {"192.0.2.0/25", "192.0.2.128", false},
      {"192.0.2.128/25", "192.0.2.200", true},
      {"0.0.0.0/0", "198.51.100.7", true},
      {"2001:db8::/32", "2001:db8:1::/48", true},
      {"2001:db8::/32", "2001:db9::1", false},
      {"2001:db8::/32", "192.0.2.1", false},
      {"2001:db8:1000::/36", "2001:db8:1fff::1", true},
      {"2001:db8:1000::/36", "2001:db8:2000::1", false},
  };
  for (const auto& c : cases) {
    IpPrefix outer;
    IpPrefix inner;
    // A mistyped row has to stop here: an IpPrefix left at its defaults is an IPv4 /0, which would
    // contain any IPv4 prefix.
    ASSERT_TRUE(parse_ip_prefix(c.outer, outer)) << c.outer;
    ASSERT_TRUE(parse_ip_prefix(c.inner, inner)) << c.inner;
    EXPECT_EQ(prefix_contains(outer, inner), c.contained) << c.outer << " " << c.inner;
  }
}

TEST(ParseIpPrefix, RejectsWhatIsNoAddress) {
  IpPrefix prefix;
  // The slash rows fail for different reasons: no digits, a sign, a length above 32 or 128, and a
  // letter after the digit. The last row shows that trailing space is not trimmed.
  for (const char* bad : {"", "192.0.2", "192.0.2.1/", "192.0.2.1/-1", "192.0.2.1/33",
                          "2001:db8::/129", "192.0.2.1/2x", "example.com", "192.0.2.1 "}) {
    EXPECT_FALSE(parse_ip_prefix(bad, prefix)) << bad;
  }
}

// Names each of the five kinds, so a new kind needs a line here as well as a case in the switch.
TEST(BootstrapFile, OnePerKind) {
  EXPECT_EQ(bootstrap_file(RdapKind::Domain), "dns.json");
  EXPECT_EQ(bootstrap_file(RdapKind::Ipv4), "ipv4.json");
  EXPECT_EQ(bootstrap_file(RdapKind::Ipv6), "ipv6.json");
  EXPECT_EQ(bootstrap_file(RdapKind::Autnum), "asn.json");
  EXPECT_EQ(bootstrap_file(RdapKind::Entity), "object-tags.json");
}

}  // namespace
}  // namespace regscope
