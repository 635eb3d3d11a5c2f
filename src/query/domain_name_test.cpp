#include "query/domain_name.hpp"

#include <gtest/gtest.h>

namespace regscope {
namespace {

TEST(DomainName, NamesOnlyDomains) {
  const struct {
    const char* query;
    bool domain;
  } cases[] = {
      {"example.dev", true},
      {"EXAMPLE.DEV.", true},
      {"xn--bcher-kva.de", true},
      {"nic.xn--p1ai", true},
      {"_dmarc.example.com", true},
      {"a.b.c.example.co.uk", true},
      {"2.0.192.in-addr.arpa", true},
      // Addresses, prefixes, AS numbers, handles and the rest.
      {"192.0.2.1", false},
      {"192.0.2.0/24", false},
      {"2001:db8::1", false},
      {"192.0.2.0 - 192.0.2.255", false},
      {"AS1.5", false},
      {"AS64496", false},
      {"EXAMPLE-RIPE", false},
      {"dev", false},
      {"example.123", false},
      {"-i origin AS64496", false},
      {"example..dev", false},
      {".dev", false},
      {"user@example.dev", false},
      {"", false},
      {".", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_domain_name(c.query), c.domain) << c.query;
}

TEST(DomainName, TopLevelDomain) {
  EXPECT_EQ(top_level_domain("example.dev"), "dev");
  EXPECT_EQ(top_level_domain("example.dev."), "dev");
  EXPECT_EQ(top_level_domain("a.b.xn--p1ai"), "xn--p1ai");
  EXPECT_EQ(top_level_domain("dev"), "dev");
}

}  // namespace
}  // namespace regscope
