/*
 * Checks the scope of typed queries, the block read from IANA answers, and the bound on that
 * block's width. The tables run text through the real parsers and compare short descriptions, so a
 * failure shows the input and both readings. One test reads whole answers from shared fixtures and
 * is skipped when they are absent. The width cases build their ranges with iana_range, so they
 * depend on its parsing too.
 */
#include "whois/referral_scope.hpp"

#include <gtest/gtest.h>

#include "fixture/shared_fixtures.hpp"

namespace regscope {
namespace {

// Folds a scope into one string: "tld " and the name, the range's own description, or "none". A
// query that does not parse and one that parses without a scope both give "none", so the table
// cannot tell these two apart.
std::string described_scope(std::string_view typed) {
  // What no server can be asked for has no scope either.
  const auto query = parse_query(typed);
  if (!query) return "none";
  const auto scope = query_scope(query.value());
  if (!scope) return "none";
  if (scope->tld) return "tld " + *scope->tld;
  // Safe to dereference because query_scope fills exactly one of the two members, and the TLD was
  // ruled out above.
  return scope->numbers->describe();
}

TEST(QueryScope, NamesTheTldOrTheNumbersOfAQuery) {
  struct Case {
    std::string_view query;
    std::string scope;
  };
  const Case cases[] = {
      {"example.com", "tld com"},
      {"Example.COM", "tld com"},
      {"example.com.", "tld com"},
      {"www.example.co.uk", "tld uk"},
      {"bücher.de", "tld de"},
      {"xn--bcher-kva.xn--p1ai", "tld xn--p1ai"},
      {"192.0.2.1", "192.0.2.1/32"},
      {"192.0.2.77/24", "192.0.2.0/24"},
      {"2001:db8::1", "2001:db8::1/128"},
      {"2001:db8::/32", "2001:db8::/32"},
      {"AS64496", "AS64496"},
      {"as4294967295", "AS4294967295"},
      {"2.0.192.in-addr.arpa", "tld arpa"},
      // Not a domain, an address or an AS number: not remembered.
      {"com", "none"},
      {"RIPE-NCC-HM-MNT", "none"},
      {"AS4294967296", "none"},
      {"AS", "none"},
      // IANA is not known to read a bare number as an AS number.
      {"64496", "none"},
      {"AS64496-AS64511", "none"},
      {"192.0.2.0 - 192.0.2.9", "none"},
      {"192.0.2.1/33", "none"},
      {"1.2.3.4.5", "none"},
      {"example.123", "none"},
      {"example..com", "none"},
      {".com", "none"},
      {"domain example.com", "none"},
      {"user@example.com", "none"},
      {"example.com/path", "none"},
      {"example.c_m", "none"},
      {"", "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(described_scope(c.query), c.scope) << c.query;
}

// An empty string is never expected here: a missing range reads as "none", which no described
// range looks like.
std::string described_range(std::string_view answer) {
  const auto range = iana_range(answer);
  return range ? range->describe() : "none";
}

TEST(IanaRange, ReadsTheBlockIanaNames) {
  struct Case {
    std::string_view answer;
    std::string range;
  };
  // A range that fills an aligned prefix is described as that prefix, otherwise by its two ends:
  // 2001:db8:: to ::ff is 256 addresses and becomes a /120, while ending at ::fe leaves 255 and
  // stays a pair.
  const Case cases[] = {
      {"refer: whois.apnic.net\n\ninetnum:      171.0.0.0 - 171.255.255.255\n", "171.0.0.0/8"},
      {"inetnum: 192.0.2.0-192.0.2.9\r\n", "192.0.2.0 - 192.0.2.9"},
      {"inetnum: 10.0.0.0/8\n", "10.0.0.0/8"},
      {"inet6num:     2400:0:0:0:0:0:0:0/12\n", "2400::/12"},
      {"inet6num: 2001:db8:: - 2001:db8::fe\n", "2001:db8:: - 2001:db8::fe"},
      {"inet6num: 2001:db8:: - 2001:db8::ff\n", "2001:db8::/120"},
      {"as-block:     264605-265628\n", "AS264605 - AS265628"},
      {"as-block: AS1 - AS1876\n", "AS1 - AS1876"},
      {"   inetnum:   1.0.0.0 - 1.255.255.255   \n", "1.0.0.0/8"},
      // The first such line decides.
      {"inetnum: nonsense\ninetnum: 1.0.0.0/8\n", "none"},
      {"inetnum: 1.0.0.0/8\nas-block: 1-2\n", "1.0.0.0/8"},
      // Unreadable or backwards.
      {"inetnum: 9.0.0.0 - 8.0.0.0\n", "none"},
      {"as-block: 5-4\n", "none"},
      {"as-block: 1-4294967296\n", "none"},
      {"inetnum: 1.0.0.0 - 2001:db8::\n", "none"},
      {"inetnum: 1.0.0.0/40\n", "none"},
      {"inet6num:\n", "none"},
      {"refer: whois.verisign-grs.com\ndomain: COM\n", "none"},
      {"", "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(described_range(c.answer), c.range) << c.answer;
}

TEST(IanaRange, ReadsIanaAnswersAsTheyCome) {
  const auto ipv4_answer = test_support::read_shared_fixture("whois/iana-ipv4.txt");
  const auto asn_answer = test_support::read_shared_fixture("whois/iana-asn.txt");
  const auto com_answer = test_support::read_shared_fixture("whois/iana-tld-com.txt");
  // One absent fixture skips the whole test, the parts whose fixtures are there included.
  if (!ipv4_answer || !asn_answer || !com_answer) {
    GTEST_SKIP() << "no IANA answers in " << test_support::shared_fixtures_location();
  }
  const auto ipv4 = iana_range(*ipv4_answer);
  // A fatal check, since the lines below dereference the range.
  ASSERT_TRUE(ipv4);
  EXPECT_EQ(ipv4->describe(), "171.0.0.0/8");
  EXPECT_TRUE(ipv4->contains(*parse_address("171.64.1.1")));
  EXPECT_FALSE(ipv4->contains(*parse_address("172.0.0.1")));

  const auto asn = iana_range(*asn_answer);
  ASSERT_TRUE(asn);
  EXPECT_TRUE(asn->contains(*parse_as_range("AS264957")));
  // One past 265628, where the AS block in the table above ends, so an end read one too high would
  // show here.
  EXPECT_FALSE(asn->contains(*parse_as_range("AS265629")));
  // An answer about a TLD names no block of numbers, so there must be no range.
  EXPECT_FALSE(iana_range(*com_answer));
}

TEST(IanaDelegation, NoWiderThanIanasOwnBlocks) {
  struct Case {
    std::string_view answer;
    bool within;
  };
  const Case cases[] = {
      // IPv4: one /8 at most, on its own boundaries.
      {"inetnum: 171.0.0.0 - 171.255.255.255", true},
      {"inetnum: 192.0.2.0/24", true},
      {"inetnum: 192.0.2.1 - 192.0.2.1", true},
      {"inetnum: 170.0.0.0/7", false},
      {"inetnum: 171.128.0.0 - 172.127.255.255", false},
      {"inetnum: 0.0.0.0/0", false},
      {"inetnum: 0.0.0.0 - 255.255.255.255", false},
      // IPv6: one /12 at most.
      {"inet6num: 2400::/12", true},
      {"inet6num: 2a10::/12", true},
      {"inet6num: 2001:4800::/23", true},
      {"inet6num: 2001:db8::/32", true},
      {"inet6num: 2400::/11", false},
      {"inet6num: 3000::/4", false},
      {"inet6num: 2000::/3", false},
      {"inet6num: 2400:: - 2410::", false},
      {"inet6num: ::/0", false},
      // AS numbers: IANA's blocks, with room to spare, never the family.
      {"as-block: 264605-265628", true},
      {"as-block: 10240-12287", true},
      {"as-block: 1-1876", true},
      {"as-block: 64496", true},
      {"as-block: 1-4096", true},
      {"as-block: 1-4097", false},
      {"as-block: 1-65535", false},
      {"as-block: 65552-131071", false},
      {"as-block: 4200000000-4294967294", false},
      {"as-block: 0-4294967295", false},
  };
  for (const Case& c : cases) {
    const auto range = iana_range(c.answer);
    // Stops at an answer that cannot be read, so that a parsing failure is not taken for a wrong
    // verdict on the width.
    ASSERT_TRUE(range) << c.answer;
    EXPECT_EQ(within_iana_delegation(*range), c.within) << c.answer;
  }
}

}  // namespace
}  // namespace regscope
