/*
 * Tests the URL rules with tables of addresses, each row naming its input in the failure message.
 * The parser's results matter to the other tests too, since both permission checks work on the
 * scheme and host it returns. The addresses are only parsed, and no request is made.
 */
#include "rdap/rdap_url.hpp"

#include <gtest/gtest.h>

namespace regscope {
namespace {

TEST(ParseUrl, SchemeAndHostInLowerCase) {
  struct Case {
    const char* url;
    const char* scheme;
    const char* host;
  };
  const Case cases[] = {
      {"https://RDAP.Example.NET/registry/", "https", "rdap.example.net"},
      {"HTTP://127.0.0.1:8080/x", "http", "127.0.0.1"},
      {"http://[::1]:8080/", "http", "::1"},
  };
  for (const auto& c : cases) {
    const auto parts = parse_url(c.url);
    ASSERT_TRUE(parts) << c.url;
    EXPECT_EQ(parts->scheme, c.scheme) << c.url;
    EXPECT_EQ(parts->host, c.host) << c.url;
  }
  // A host without a scheme is refused and not completed to a full URL.
  for (const char* bad : {"", "rdap.example.net/x", "https://", "not a url"}) {
    EXPECT_FALSE(parse_url(bad)) << bad;
  }
}

TEST(IsPermittedUrl, HttpsOrLoopbackHttp) {
  struct Case {
    const char* url;
    bool permitted;
  };
  const Case cases[] = {
      {"https://rdap.example.net/", true},
      {"https://192.0.2.1/", true},
      {"http://127.0.0.1:8080/", true},
      {"http://127.200.3.4/", true},
      {"http://[::1]:80/", true},
      {"http://rdap.example.net/", false},
      {"http://192.0.2.1/", false},
      {"http://128.0.0.1/", false},
      {"http://localhost/", false},  // names are not looked up to find out
      {"ftp://127.0.0.1/", false},
      {"file:///etc/passwd", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_permitted_url(c.url), c.permitted) << c.url;
}

TEST(MayFollow, HttpsAwayFromLoopbackAndLoopbackOnlyFromLoopback) {
  struct Case {
    const char* from;
    const char* to;
    bool followed;
  };
  // From a remote origin even HTTPS to loopback is refused. From loopback, a remote target still
  // needs HTTPS, and a relative address fails because it has no scheme.
  const Case cases[] = {
      {"https://rdap.example.net/a", "https://rdap.example.org/b", true},
      {"https://rdap.example.net/a", "http://rdap.example.org/b", false},
      {"https://rdap.example.net/a", "http://127.0.0.1/b", false},
      {"https://rdap.example.net/a", "https://127.0.0.1/b", false},
      {"https://rdap.example.net/a", "https://[::1]/b", false},
      {"http://127.0.0.1:8080/a", "http://127.9.9.9:8080/b", true},
      {"http://127.0.0.1:8080/a", "https://rdap.example.org/b", true},
      {"http://127.0.0.1:8080/a", "http://192.0.2.80/b", false},
      {"http://127.0.0.1:8080/a", "ftp://127.0.0.1/b", false},
      {"http://127.0.0.1:8080/a", "/relative", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(may_follow(c.from, c.to), c.followed) << c.from << " -> " << c.to;
  }
}

// Covers a slash on the left, on neither side and on both sides.
TEST(JoinUrl, ExactlyOneSlashBetween) {
  EXPECT_EQ(join_url("https://r.example/rdap/", "domain/x"), "https://r.example/rdap/domain/x");
  EXPECT_EQ(join_url("https://r.example/rdap", "domain/x"), "https://r.example/rdap/domain/x");
  EXPECT_EQ(join_url("https://r.example/", "/ip/192.0.2.1"), "https://r.example/ip/192.0.2.1");
}

}  // namespace
}  // namespace regscope
