/*
 * Checks the charset lookup against a table of host names, hits and misses alike.
 */
#include "protocol/server_charsets.hpp"

#include <gtest/gtest.h>

namespace regscope {
namespace {

TEST(AnswerCharset, KnownServersByNameElseWindows1252) {
  struct Case {
    const char* host;
    const char* charset;
  };
  // A match takes the whole name: a missing first label, an extra leading letter or an added
  // suffix falls back to the default, as does an empty host.
  const Case cases[] = {
      {"whois.nic.tr", "windows-1254"},
      {"WHOIS.NIC.TR", "windows-1254"},
      {"whois.nic.tr.", "windows-1254"},
      {"whois.trabis.gov.tr", "windows-1254"},
      {"whois.ripe.net", "windows-1252"},
      {"nic.tr", "windows-1252"},
      {"xwhois.nic.tr", "windows-1252"},
      {"whois.nic.tr.example", "windows-1252"},
      {"", "windows-1252"},
      {"127.0.0.1", "windows-1252"},
  };
  for (const auto& c : cases) EXPECT_EQ(answer_charset(c.host), c.charset) << c.host;
}

}  // namespace
}  // namespace regscope
