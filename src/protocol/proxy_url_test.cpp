#include "protocol/proxy_url.hpp"

#include <gtest/gtest.h>

namespace regscope {
namespace {

using S = ProxyScheme;

TEST(ParseProxyUrl, CurlsSpellings) {
  const struct {
    const char* text;
    ProxyUrl expected;
  } cases[] = {
      {"socks5h://127.0.0.1:9050", {S::Socks5h, "127.0.0.1", 9050, {}, {}}},
      {"SOCKS5H://Tor.Example:9050/", {S::Socks5h, "Tor.Example", 9050, {}, {}}},
      {"socks5://proxy.example", {S::Socks5, "proxy.example", 1080, {}, {}}},
      {"socks4a://proxy.example:1081", {S::Socks4a, "proxy.example", 1081, {}, {}}},
      {"socks4://me@proxy.example", {S::Socks4, "proxy.example", 1080, "me", {}}},
      {"http://proxy.example:3128", {S::Http, "proxy.example", 3128, {}, {}}},
      {"https://proxy.example", {S::Https, "proxy.example", 443, {}, {}}},
      // Without a scheme, curl takes an HTTP proxy.
      {"proxy.example:3128", {S::Http, "proxy.example", 3128, {}, {}}},
      {"[::1]:1080", {S::Http, "::1", 1080, {}, {}}},
      {"socks5h://[2001:db8::1]", {S::Socks5h, "2001:db8::1", 1080, {}, {}}},
      {"socks5h://alice:s3cret@127.0.0.1:1080", {S::Socks5h, "127.0.0.1", 1080, "alice", "s3cret"}},
      // Percent-encoded, and the last "@" ends the user information.
      {"socks5h://al%40ce:p%3Ass@w@h:1", {S::Socks5h, "h", 1, "al@ce", "p:ss@w"}},
      {"socks5h://alice:@h:1", {S::Socks5h, "h", 1, "alice", ""}},
      {"socks5h://@h:1", {S::Socks5h, "h", 1, {}, {}}},
      {"http://under_score.example:8080", {S::Http, "under_score.example", 8080, {}, {}}},
  };
  for (const auto& c : cases) {
    auto parsed = parse_proxy_url(c.text);
    ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error().message;
    EXPECT_EQ(parsed.value(), c.expected) << c.text;
  }
}

// A proxy URL is what the user typed or set: each fault says what is wrong
// and shows the text, never the user name or password.
TEST(ParseProxyUrl, MalformedOnesSayWhatIsWrong) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"ftp://proxy.example:21",
       "The proxy URL has an unsupported scheme (use http, https, socks4, socks4a, socks5 or "
       "socks5h): ftp://proxy.example:21"},
      {"socks6://u:hunter2@h:1",
       "The proxy URL has an unsupported scheme (use http, https, socks4, socks4a, socks5 or "
       "socks5h): socks6://***@h:1"},
      {"socks5h://", "The proxy URL names no host: socks5h://"},
      {"socks5h://:9050", "The proxy URL names no host: socks5h://:9050"},
      {"socks5h://alice:hunter2@:9050", "The proxy URL names no host: socks5h://***@:9050"},
      {"", "The proxy URL names no host: "},
      {"socks5h://h:0",
       "The proxy URL has a port that is not a number from 1 to 65535: socks5h://h:0"},
      {"socks5h://h:65536",
       "The proxy URL has a port that is not a number from 1 to 65535: socks5h://h:65536"},
      {"socks5h://h:",
       "The proxy URL has a port that is not a number from 1 to 65535: socks5h://h:"},
      {"socks5h://h:tor",
       "The proxy URL has a port that is not a number from 1 to 65535: socks5h://h:tor"},
      {"socks5h://h:+80",
       "The proxy URL has a port that is not a number from 1 to 65535: socks5h://h:+80"},
      {"socks5h://h:1/path",
       "The proxy URL has a path, query or fragment after the host: socks5h://h:1/path"},
      {"http://h:1?x", "The proxy URL has a path, query or fragment after the host: http://h:1?x"},
      {"socks5h://[::1", "The proxy URL has an unclosed \"[\": socks5h://[::1"},
      {"socks5h://[::1]x",
       "The proxy URL has something other than a port after \"]\": socks5h://[::1]x"},
      {"socks5h://[tor.example]:1",
       "The proxy URL has something other than an IPv6 address in brackets: "
       "socks5h://[tor.example]:1"},
      {"socks5h://2001:db8::1",
       "The proxy URL has an IPv6 address without brackets: socks5h://2001:db8::1"},
      {"socks5h://tor example:1",
       "The proxy URL has a host that is not a host name or an IP address: socks5h://tor "
       "example:1"},
      {"socks5h://t\xc3\xb6r.example:1",
       "The proxy URL has a host that is not a host name or an IP address: "
       "socks5h://t\\xC3\\xB6r.example:1"},
      {"socks5h://tor\x1b[2J:1",
       "The proxy URL has a host that is not a host name or an IP address: "
       "socks5h://tor\\x1B[2J:1"},
      {"socks5h://alice:hunter%2@h:1",
       "The proxy URL has a user name or password that is not percent-encoded right: "
       "socks5h://***@h:1"},
      {"socks5h://alice:hunter%00@h:1",
       "The proxy URL has a user name or password that is not percent-encoded right: "
       "socks5h://***@h:1"},
      {"socks5h://alice:hunter 2@h:1",
       "The proxy URL has a user name or password that is not percent-encoded right: "
       "socks5h://***@h:1"},
      {"socks5h://alice:hunter\x01@h:1",
       "The proxy URL has a user name or password that is not percent-encoded right: "
       "socks5h://***@h:1"},
      {"socks4a://alice:hunter2@h:1",
       "The proxy URL gives a password, which SOCKS4 has no way to send: socks4a://***@h:1"},
      // A "/" in an unencoded password ends the host early: the mask still
      // covers everything up to the last "@".
      {"socks5h://alice:hun/ter2@h:1",
       "The proxy URL has a path, query or fragment after the host: socks5h://***@h:1"},
  };
  for (const auto& c : cases) {
    auto parsed = parse_proxy_url(c.text);
    ASSERT_FALSE(parsed.ok()) << c.text;
    EXPECT_EQ(parsed.error().message, c.message) << c.text;
    EXPECT_EQ(parsed.error().message.find("hunter"), std::string::npos) << c.text;
  }
}

// Found by the fuzzer: a NUL inside brackets (the address parser stops
// there), and an "@" before the "://", which the mask must cover too.
TEST(ParseProxyUrl, WhatTheFuzzerFound) {
  const std::string nul_in_brackets("http://[::\0\0001]:3", 16);
  auto parsed = parse_proxy_url(nul_in_brackets);
  ASSERT_FALSE(parsed.ok());
  EXPECT_EQ(parsed.error().message,
            "The proxy URL has something other than an IPv6 address in brackets: "
            "http://[::\\x00\\x001]:3");
  auto login_first = parse_proxy_url("alice:hunter2@socks5h://h@x");
  ASSERT_FALSE(login_first.ok());
  EXPECT_EQ(masked_proxy_text("alice:hunter2@socks5h://h@x"), "***@x");
}

TEST(ParseProxyUrl, CredentialsBeyondWhatSocksCarriesAreRefused) {
  const std::string long_name(256, 'a');
  auto parsed = parse_proxy_url("socks5h://" + long_name + ":pw@h:1");
  ASSERT_FALSE(parsed.ok());
  EXPECT_EQ(parsed.error().message,
            "The proxy URL has a user name or password longer than 255 bytes: socks5h://***@h:1");
  EXPECT_TRUE(parse_proxy_url("socks5h://" + std::string(255, 'a') + ":pw@h:1").ok());
}

TEST(ProxyUrl, ShownWithoutUserOrPassword) {
  auto proxy = parse_proxy_url("socks5h://alice:s3cret@[::1]:9050");
  ASSERT_TRUE(proxy.ok());
  EXPECT_EQ(proxy.value().shown(), "socks5h://[::1]:9050");
  EXPECT_EQ(proxy.value().endpoint(), "[::1]:9050");
  auto http = parse_proxy_url("PROXY.example:3128");
  ASSERT_TRUE(http.ok());
  EXPECT_EQ(http.value().shown(), "http://PROXY.example:3128");
}

TEST(ProxyUrl, WhoResolvesTheServersNames) {
  const struct {
    const char* text;
    bool proxy_resolves;
  } cases[] = {
      {"socks5h://h", true}, {"socks4a://h", true}, {"http://h", true},
      {"https://h", true},   {"socks5://h", false}, {"socks4://h", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_proxy_url(c.text).value().resolves_names(), c.proxy_resolves) << c.text;
  }
}

}  // namespace
}  // namespace regscope
