/*
 * Checks how the referral line of an IANA answer is read, through two functions that take the same
 * text: one returns the host, the other tells whether the line was there but empty. The first two
 * tests run tables of short answers written out here; the last reads whole answers from the shared
 * fixtures.
 */
#include "whois/query_run.hpp"

#include <gtest/gtest.h>

#include "fixture/shared_fixtures.hpp"

namespace regscope {
namespace {

// The first line with either prefix settles the result even when it yields no host:
// "refer:\nwhois: whois.arin.net\n" expects none, not whois.arin.net from the second line.
TEST(ExtractReferral, FirstReferLineOrWhoisLineDecides) {
  struct Case {
    const char* name;
    const char* answer;
    std::optional<std::string> host;
  };
  const Case cases[] = {
      {"refer line", "% IANA WHOIS server\n\nrefer:        whois.verisign-grs.com\n",
       "whois.verisign-grs.com"},
      {"whois line", "domain: ORG\nwhois: whois.pir.org\r\n", "whois.pir.org"},
      {"refer before whois", "refer:   whois.ripe.net\nwhois: whois.arin.net\n", "whois.ripe.net"},
      {"indented, CRLF, no final line feed", "  refer:\twhois.apnic.net  \r", "whois.apnic.net"},
      {"bare refer stops the search", "refer:\nwhois: whois.arin.net\n", std::nullopt},
      {"no blank after the prefix", "refer:whois.arin.net\n", std::nullopt},
      {"other letters do not count", "Refer: whois.arin.net\nWHOIS: x\n", std::nullopt},
      {"third piece ignored", "whois: a.example b.example\n", "a.example"},
      {"nothing", "", std::nullopt},
      {"no such line", "% no referral here\nstatus: ACTIVE\n", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(iana_referral_host(c.answer), c.host) << c.name;
}

// Tells apart answers for which iana_referral_host returns none alike. "refer:whois.arin.net"
// gives no host there, yet is false here, because text follows the prefix; an answer without a
// referral line is false too.
TEST(ReferralNamesNoServer, OnlyAnEmptyFirstReferralLine) {
  struct Case {
    const char* name;
    const char* answer;
    bool names_no_server;
  };
  const Case cases[] = {
      {"empty whois line of a TLD without WHOIS",
       "domain:       DEV\n\nwhois:\n\nstatus:       ACTIVE\n", true},
      {"blanks after the prefix", "whois:   \t\r\n", true},
      {"bare refer before a whois line", "refer:\nwhois: whois.arin.net\n", true},
      {"a server named", "whois:        whois.nic.example\n", false},
      {"a server named without a blank", "refer:whois.arin.net\n", false},
      {"refer before an empty whois line", "refer: whois.ripe.net\nwhois:\n", false},
      {"no referral line at all", "% This query returned 0 objects.\n", false},
      {"nothing", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(referral_names_no_server(c.answer), c.names_no_server) << c.name;
  }
}

TEST(ExtractReferral, RealIanaAnswers) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"iana-ipv4.txt", "whois.apnic.net"},           {"iana-asn.txt", "whois.lacnic.net"},
      {"iana-tld-com.txt", "whois.verisign-grs.com"},  // whois: line only
      {"iana-chain-live.txt", "whois.nic.live"},      {"iana-nomatch.txt", std::nullopt},
  };
  for (const auto& [file, host] : cases) {
    const auto answer = test_support::read_shared_fixture(std::string("whois/") + file);
    // Must be an ASSERT: it leaves the test before the next line dereferences a missing answer, so
    // the files after it go unchecked.
    ASSERT_TRUE(answer) << file;
    EXPECT_EQ(iana_referral_host(*answer), host) << file;
  }
}

}  // namespace
}  // namespace regscope
