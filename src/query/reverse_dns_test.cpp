/*
 * Checks reverse_dns_range on names in both zones, in either letter case, and on names that must
 * give no range.
 */
#include "query/reverse_dns.hpp"

#include <gtest/gtest.h>

namespace regscope {
namespace {

TEST(ReverseDnsRange, TheAddressesItNames) {
  struct Case {
    const char* name;
    const char* range;  // nullptr: not a reverse name
  };
  // Each ip6.arpa label adds four bits, so the nine labels of "1.8.B.D.0.1.0.0.2" make a /36, with
  // the leading "1" as the high half of the fifth byte.
  const Case cases[] = {
      {"152.112.149.in-addr.arpa", "149.112.152.0/24"},
      {"1.2.0.192.in-addr.arpa.", "192.0.2.1/32"},
      {"192.in-addr.arpa", "192.0.0.0/8"},
      {"2.0.192.IN-ADDR.ARPA", "192.0.2.0/24"},
      {"8.b.d.0.1.0.0.2.ip6.arpa", "2001:db8::/32"},
      {"1.8.B.D.0.1.0.0.2.IP6.ARPA.", "2001:db8:1000::/36"},
      {"in-addr.arpa", nullptr},
      {".in-addr.arpa", nullptr},
      {"1.2.3.4.5.in-addr.arpa", nullptr},
      {"256.in-addr.arpa", nullptr},
      {"0/25.2.0.192.in-addr.arpa", nullptr},
      {"01.ip6.arpa", nullptr},
      {"g.ip6.arpa", nullptr},
      {"2..192.in-addr.arpa", nullptr},
      {"example.arpa", nullptr},
  };
  for (const auto& c : cases) {
    const auto range = reverse_dns_range(c.name);
    // Presence is compared first, so a null range is never handed to the text comparison.
    EXPECT_EQ(range.has_value(), c.range != nullptr) << c.name;
    if (range && c.range) {
      EXPECT_EQ(range->describe(), c.range) << c.name;
    }
  }
}

}  // namespace
}  // namespace regscope
