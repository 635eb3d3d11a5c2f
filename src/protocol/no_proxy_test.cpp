/*
 * Checks the no-proxy list from outside, through parse, covers and empty alone. One table pairs
 * list texts with hosts and the expected verdict; a second test looks at which texts leave a list
 * empty.
 */
#include "protocol/no_proxy.hpp"

#include <gtest/gtest.h>

namespace regscope {
namespace {

TEST(NoProxyList, NamesSuffixesAddressesAndRanges) {
  const struct {
    const char* list;
    const char* host;
    bool covered;
  } cases[] = {
      {"", "whois.example", false},
      {"*", "whois.example", true},
      {"*", "127.0.0.1", true},
      {"whois.example", "whois.example", true},
      {"whois.example", "WHOIS.Example.", true},
      {"example", "whois.example", true},
      {".example", "whois.example", true},
      {"example.", "whois.example", true},
      {"example", "example", true},
      {"example", "badexample", false},
      {"whois.example", "example", false},
      {"a.test, whois.example", "whois.example", true},
      {"a.test whois.example", "whois.example", true},
      {" a.test ,, ,whois.example ", "whois.example", true},
      {"192.0.2.1", "192.0.2.1", true},
      {"192.0.2.1", "192.0.2.2", false},
      {"192.0.2.0/24", "192.0.2.77", true},
      {"192.0.2.0/24", "192.0.3.1", false},
      {"127.0.0.0/8", "127.1.2.3", true},
      {"0.0.0.0/0", "203.0.113.9", true},
      {"192.0.2.0/33", "192.0.2.1", false},
      {"192.0.2.0/x", "192.0.2.1", false},
      {"2001:db8::/32", "2001:db8:1::5", true},
      {"2001:db8::/32", "[2001:db8:1::5]", true},
      {"[2001:db8::1]", "2001:db8::1", true},
      {"2001:db8::/32", "2001:db9::1", false},
      {"::1", "::1", true},
      {"::ffff:192.0.2.1", "192.0.2.1", true},
      {"192.0.2.1", "::ffff:192.0.2.1", true},
      {"::ffff:192.0.2.0/120", "192.0.2.9", true},
      // Names are never resolved: an address does not cover a name.
      {"127.0.0.0/8", "localhost", false},
      {"localhost", "127.0.0.1", false},
      {"192.0.2.0/24", "192.0.2.1.example", false},
      // Loopback is not special.
      {"whois.example", "127.0.0.1", false},
  };
  for (const auto& c : cases) {
    // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the message
    // quotes the list so that blanks at its ends show.
    EXPECT_EQ(NoProxyList::parse(c.list).covers(c.host), c.covered)
        << '"' << c.list << "\" and " << c.host;
  }
}

// Separators alone add no entry, so " , " is as empty as "". "*" adds neither a name nor a range,
// yet it must count as something, which is why empty() looks at the wildcard flag too.
TEST(NoProxyList, EmptyUnlessItNamesSomething) {
  EXPECT_TRUE(NoProxyList::parse("").empty());
  EXPECT_TRUE(NoProxyList::parse(" , ").empty());
  EXPECT_FALSE(NoProxyList::parse("*").empty());
  EXPECT_FALSE(NoProxyList::parse("10.0.0.0/8").empty());
}

}  // namespace
}  // namespace regscope
