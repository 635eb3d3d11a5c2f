/*
 * Table-driven tests for two steps of following a WHOIS referral. find_referral picks the value of
 * a referral line out of an answer and returns it as written, scheme included; referral_server
 * then turns such a value into a host and port, or refuses it. The steps are tested apart, so a
 * value found by the first may still be refused by the second. A last test covers how host and
 * port are joined when an IPv6 host needs brackets.
 */
#include "whois/referral_follow.hpp"

#include <gtest/gtest.h>

namespace regscope {
namespace {

// A ReferralServer line beats a registrar line even when it comes later. Among several
// ReferralServer lines the last one wins, among registrar lines the first. An empty value counts
// as no referral, not as an empty string.
TEST(FindReferral, TheLinesThatHandAQueryOn) {
  struct Case {
    const char* name;
    const char* answer;
    std::optional<std::string> value;
  };
  const Case cases[] = {
      {"ARIN", "NetType: Transferred\r\nReferralServer:  whois://whois.lacnic.net\r\n",
       "whois://whois.lacnic.net"},
      {"the last ReferralServer wins", "ReferralServer: whois://a.test\nReferralServer: b.test\n",
       "b.test"},
      {"thin registry, indented", "   Registrar WHOIS Server: whois.markmonitor.com\n",
       "whois.markmonitor.com"},
      {"the first Registrar WHOIS Server",
       "Registrar WHOIS Server: a.test\nRegistrar WHOIS Server: b.test\n", "a.test"},
      {"ReferralServer before a registrar line",
       "Registrar WHOIS Server: a.test\nReferralServer: whois://b.test\n", "whois://b.test"},
      {"empty value", "Registrar WHOIS Server: \n", std::nullopt},
      {"key in other letters", "referralserver: whois://a.test\n", std::nullopt},
      {"key inside a line", "Comment: ReferralServer: whois://a.test\n", std::nullopt},
      {"none", "domain: EXAMPLE.TEST\n", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(find_referral(c.answer), c.value) << c.name;
}

// Without a port the expected one is 43. A port is one to five digits with a value from 1 to
// 65535, so 00043 is read as 43 while 000043 is refused for its length. A path after the host is
// dropped.
TEST(ReferralServer, OnlySafeHostsAndPorts) {
  struct Case {
    const char* value;
    std::optional<std::string> endpoint;
  };
  const Case cases[] = {
      {"whois://whois.lacnic.net", "whois.lacnic.net:43"},
      {"rwhois://rwhois.shawcable.net:4321", "rwhois.shawcable.net:4321"},
      {"whois.markmonitor.com", "whois.markmonitor.com:43"},
      {"WHOIS.Example-1.TEST:4343", "WHOIS.Example-1.TEST:4343"},
      {"whois://whois.apnic.net/", "whois.apnic.net:43"},
      {"rwhois://root.rwhois.net:4321/auth-area=.", "root.rwhois.net:4321"},
      {"192.0.2.1:65535", "192.0.2.1:65535"},
      {"whois://[2001:db8::1]:4321", "2001:db8::1:4321"},
      {"[2001:db8::1]", "2001:db8::1:43"},
      {"2001:db8::1", "2001:db8::1:43"},
      {"a.test:00043", "a.test:43"},
      {"a.test:0", std::nullopt},
      {"[2001:db8::1]:0", std::nullopt},
      {"[2001:db8::1]:", std::nullopt},
      {"a.test:000043", std::nullopt},
      {"a.test:65536", std::nullopt},
      {"a.test:", std::nullopt},
      {"a.test:+43", std::nullopt},
      {"a.test:043x", std::nullopt},
      {"http://a.test", std::nullopt},
      {"a_b.test", std::nullopt},
      {"a.test;rm -rf ~", std::nullopt},
      {"a.test 43", std::nullopt},
      {"\x1b]0;title\x07.test", std::nullopt},
      {"h\xc3\xb6st.test", std::nullopt},
      {"[2001:db8::1]x", std::nullopt},
      {"[a.test]:43", std::nullopt},
      {"2001:db8::zz", std::nullopt},
      {"", std::nullopt},
      {"whois://", std::nullopt},
      // Numbers that resolvers read as IPv4 addresses other than they look.
      {"127.1", std::nullopt},
      {"whois://127.1:4343", std::nullopt},
      {"2130706433", std::nullopt},
      {"0177.0.0.01", std::nullopt},
      {"0x7f.0.0.1", std::nullopt},
      {"0X7F000001:43", std::nullopt},
      {"127.0.0.1.", std::nullopt},
      {"127.000.000.001", std::nullopt},
      {"1.2.3.4.5", std::nullopt},
      {"whois.example.0x", std::nullopt},
      {"[::ffff:127.1]", std::nullopt},
      // Names that only start with digits, or end in letters, are names.
      {"4.example.net", "4.example.net:43"},
      {"1e100.net", "1e100.net:43"},
      {"whois.0xbeef", std::nullopt},
      {"whois.0xbeefy", "whois.0xbeefy:43"},
      {"127.0.0.1", "127.0.0.1:43"},
      {"[::ffff:127.0.0.1]:4343", "::ffff:127.0.0.1:4343"},
  };
  for (const auto& c : cases) {
    const auto server = referral_server(c.value);
    // Refusals and accepted values go through one comparison: a refused value is nullopt on both
    // sides. endpoint() adds no brackets, which is why [2001:db8::1]:4321 is expected as
    // 2001:db8::1:4321.
    EXPECT_EQ(server ? std::optional(server->endpoint()) : std::nullopt, c.endpoint) << c.value;
    if (server) {
      EXPECT_EQ(server->label, "Custom");
    }
  }
  // These two pin both sides of the length limit: 253 bytes pass, 254 do not.
  EXPECT_FALSE(referral_server(std::string(254, 'a')));
  EXPECT_TRUE(referral_server(std::string(253, 'a')));
}

}  // namespace
}  // namespace regscope

namespace regscope {
namespace {

// Without brackets the port would look like one more group: ::1 with port 4343 would read
// ::1:4343, itself a valid address. Hosts without colons stay bare.
TEST(WhoisServer, BracketedEndpointForReaders) {
  EXPECT_EQ(WhoisServer::custom("::1", 4343).bracketed_endpoint(), "[::1]:4343");
  EXPECT_EQ(WhoisServer::custom("2001:db8::1", 43).bracketed_endpoint(), "[2001:db8::1]:43");
  EXPECT_EQ(WhoisServer::custom("192.0.2.1", 43).bracketed_endpoint(), "192.0.2.1:43");
  EXPECT_EQ(WhoisServer::custom("whois.test", 43).bracketed_endpoint(), "whois.test:43");
}

}  // namespace
}  // namespace regscope
