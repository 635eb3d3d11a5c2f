#include "rdap/rdap_query.hpp"

#include <gtest/gtest.h>

namespace regscope {
namespace {

TEST(ClassifyRdapQuery, KindKeyAndPath) {
  struct Case {
    const char* object;
    RdapKind kind;
    const char* path;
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
  };
  for (const auto& c : cases) {
    const RdapQuery query = classify_rdap_query(c.object);
    EXPECT_EQ(query.kind, c.kind) << c.object;
    EXPECT_EQ(query.path, c.path) << c.object;
    EXPECT_EQ(query.domain, c.domain) << c.object;
    EXPECT_EQ(query.object, c.object);
  }
}

TEST(PrefixContains, SameFamilyShorterPrefixEqualLeadingBits) {
  struct Case {
    const char* outer;
    const char* inner;
    bool contained;
  };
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
    ASSERT_TRUE(parse_ip_prefix(c.outer, outer)) << c.outer;
    ASSERT_TRUE(parse_ip_prefix(c.inner, inner)) << c.inner;
    EXPECT_EQ(prefix_contains(outer, inner), c.contained) << c.outer << " " << c.inner;
  }
}

TEST(ParseIpPrefix, RejectsWhatIsNoAddress) {
  IpPrefix prefix;
  for (const char* bad : {"", "192.0.2", "192.0.2.1/", "192.0.2.1/-1", "192.0.2.1/33",
                          "2001:db8::/129", "192.0.2.1/2x", "example.com", "192.0.2.1 "}) {
    EXPECT_FALSE(parse_ip_prefix(bad, prefix)) << bad;
  }
}

TEST(BootstrapFile, OnePerKind) {
  EXPECT_EQ(bootstrap_file(RdapKind::Domain), "dns.json");
  EXPECT_EQ(bootstrap_file(RdapKind::Ipv4), "ipv4.json");
  EXPECT_EQ(bootstrap_file(RdapKind::Ipv6), "ipv6.json");
  EXPECT_EQ(bootstrap_file(RdapKind::Autnum), "asn.json");
}

}  // namespace
}  // namespace regscope
