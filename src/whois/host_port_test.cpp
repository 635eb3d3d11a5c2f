/*
 * Runs tables of texts through parse_port and split_host_port and compares each result with the
 * expected value, where {} stands for no port.
 */
#include "whois/host_port.hpp"

#include <gtest/gtest.h>

namespace regscope {
namespace {

// The limit is on digits as well as on value: "00043" is 43, while "000043" has six digits and is
// refused.
TEST(ParsePort, DecimalFromZeroTo65535Only) {
  const struct {
    const char* text;
    std::optional<uint16_t> expected;
  } cases[] = {
      {"43", 43},    {"0", 0},       {"65535", 65535}, {"00043", 43}, {"65536", {}},
      {"99999", {}}, {"000043", {}}, {"", {}},         {"0x2B", {}},  {"+43", {}},
      {"-1", {}},    {" 43", {}},    {"43 ", {}},      {"4a", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_port(c.text), c.expected) << c.text;
}

TEST(SplitHostPort, EveryForm) {
  const struct {
    const char* text;
    HostPort expected;
  } cases[] = {
      {"whois.example", {"whois.example", {}}},
      {"whois.example:4343", {"whois.example", 4343}},
      {"127.1.2.3:43", {"127.1.2.3", 43}},
      {"127.1.2.3:0", {"127.1.2.3", 0}},
      {"2001:db8::1", {"2001:db8::1", {}}},
      {"::1", {"::1", {}}},
      {"[2001:db8::1]:4343", {"2001:db8::1", 4343}},
      {"[::1]", {"::1", {}}},
      // Not of any form: the whole text is the host.
      {"whois.example:", {"whois.example:", {}}},
      {"whois.example:http", {"whois.example:http", {}}},
      {"whois.example:65536", {"whois.example:65536", {}}},
      {":4343", {":4343", {}}},
      {"[::1]:", {"[::1]:", {}}},
      {"[::1]4343", {"[::1]4343", {}}},
      {"[::1", {"[::1", {}}},
      {"[]:43", {"[]:43", {}}},
  };
  // The comparison covers host and port together, so a rejected port must also leave its colon and
  // text in the host, as in "whois.example:65536".
  for (const auto& c : cases) EXPECT_EQ(split_host_port(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace regscope
