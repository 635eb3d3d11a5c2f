/*
 * Checks where a line's key ends in two ways: a table of lines, each with the key expected of it,
 * and generated lines that put a colon and an ESC at each pair of positions. In both, key_colon
 * and find_key_colon must agree on the colon, and a plain search for the byte says where the first
 * ESC is.
 */
#include "text/key_colon.hpp"

#include <gtest/gtest.h>

namespace regscope {
namespace {

TEST(KeyColon, EndsTheKeyOutsideWebAddressesAndEscapes) {
  struct Case {
    const char* name;
    std::string_view line;
    std::string_view key;  // what stands before the colon found
    // False where the line has no colon, or where its colons all belong to web addresses; `key`
    // then goes unread.
    bool found = true;
  };
  const Case cases[] = {
      {"field", "Domain Name: EXAMPLE.COM", "Domain Name"},
      {"web address as the value", "Registrar URL: http://www.markmonitor.com", "Registrar URL"},
      {"no blank before the address", "Registrar URL:http://www.markmonitor.com", "Registrar URL"},
      {"time in the value", "Updated Date: 2024-05-06T12:30:00Z", "Updated Date"},
      {"several colons", "a:b:c", "a"},
      {"time in free text", "made at 12:30:00", "made at 12"},
      {"IPv6 value", "inet6num: 2001:db8::/32", "inet6num"},
      {"address in free text", "please visit https://icann.org/epp", {}, false},
      {"address alone", "https://www.example.net/whois", {}, false},
      {"port and IPv6 literal", "see http://[2001:db8::1]:8080/a:b", {}, false},
      {"two addresses", "http://a.example/ or ftp://b.example:21/", {}, false},
      {"colon after an address", "see https://a.example/ note: more",
       "see https://a.example/ note"},
      {"address ends at a tab", "https://a.example\tkey: value", "https://a.example\tkey"},
      {"scheme colon alone", "mailto:abuse@example.net", "mailto"},
      {"colon in a colour", "\x1b[38:5:1mkey\x1b[0m: value", "\x1b[38:5:1mkey\x1b[0m"},
      {"colon in a link", "\x1b]8;;https://a.example/?q=1\x1b\\x\x1b]8;;\x1b\\ y: z",
       "\x1b]8;;https://a.example/?q=1\x1b\\x\x1b]8;;\x1b\\ y"},
      {"address ends at a colour", "https://a.example\x1b[0m key: v",
       "https://a.example\x1b[0m key"},
      {"no colon", "no colon here", {}, false},
      {"empty", "", {}, false},
      {"slashes only at the end", "key:/", "key"},
      {"line ends in a colon and slash", "https:/", "https"},
  };
  for (const auto& c : cases) {
    const size_t colon = key_colon(c.line);
    const KeyColon found = find_key_colon(c.line);
    EXPECT_EQ(found.colon, colon) << c.name;
    EXPECT_EQ(found.first_escape, c.line.find('\x1b')) << c.name;
    if (!c.found) {
      EXPECT_EQ(colon, std::string_view::npos) << c.name;
      // With npos, substr(0, colon) would take the whole line for the key.
      continue;
    }
    ASSERT_NE(colon, std::string_view::npos) << c.name;
    EXPECT_EQ(c.line.substr(0, colon), c.key) << c.name;
  }
}

// Lines long enough to be looked at sixteen bytes at a time, with the
// colon and the escape on either side of each sixteenth byte.
TEST(KeyColon, FoundTheSameWayInLongLines) {
  // With SSE2, forty bytes take two full looks and a last one from byte 24, whose first eight
  // bytes were seen before: a colon at 35 is bit 11 of that last look.
  for (size_t colon = 0; colon < 40; ++colon) {
    // An `escape` of 40 lies past the end and leaves the line without an ESC; so does one equal to
    // `colon`, where the colon stays.
    for (size_t escape = 0; escape <= 40; ++escape) {
      std::string line(40, 'k');
      line[colon] = ':';
      if (escape < line.size() && escape != colon) line[escape] = '\x1b';
      const KeyColon found = find_key_colon(line);
      EXPECT_EQ(found.colon, key_colon(line)) << colon << " " << escape;
      EXPECT_EQ(found.first_escape, line.find('\x1b')) << colon << " " << escape;
    }
  }
}

}  // namespace
}  // namespace regscope
