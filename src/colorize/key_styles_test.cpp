#include "colorize/key_styles.hpp"

#include <gtest/gtest.h>

#include <set>

#include "text/text.hpp"

namespace regscope {
namespace {

struct KeyCase {
  std::string_view lower_key;
  TextStyle expected;
};

class KeyStyle : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyStyle, ComesFromItsGroup) {
  EXPECT_EQ(key_style(GetParam().lower_key), GetParam().expected) << GetParam().lower_key;
}

const TextStyle WHITE = TextStyle::fg(AnsiColor::White);

INSTANTIATE_TEST_SUITE_P(
    Groups, KeyStyle,
    ::testing::Values(KeyCase{"aut-num", TextStyle::fg(AnsiColor::BrightCyan)},
                      KeyCase{"netname", TextStyle::fg(AnsiColor::BrightCyan)},
                      KeyCase{"domain name", TextStyle::fg(AnsiColor::BrightCyan).with_bold()},
                      KeyCase{"name servers", TextStyle::fg(AnsiColor::Yellow).with_bold()},
                      KeyCase{"domain status", TextStyle::fg(AnsiColor::BrightYellow)},
                      KeyCase{"reseller", TextStyle::fg(AnsiColor::BrightBlue)},
                      KeyCase{"registrar url", TextStyle::fg(AnsiColor::Blue)},
                      KeyCase{"registrar registration expiration date",
                              TextStyle::fg(AnsiColor::BrightMagenta)},
                      KeyCase{"whois privacy", TextStyle::fg(AnsiColor::BrightRed)},
                      KeyCase{"person", TextStyle::fg(AnsiColor::BrightGreen)},
                      KeyCase{"org", TextStyle::fg(AnsiColor::Yellow)},
                      KeyCase{"abuse-mailbox", TextStyle::fg(AnsiColor::Green)},
                      KeyCase{"mnt-by", TextStyle::fg(AnsiColor::BrightBlue)},
                      KeyCase{"mp-import", TextStyle::fg(AnsiColor::Magenta)},
                      KeyCase{"address", TextStyle::fg(AnsiColor::BrightWhite)},
                      KeyCase{"e-mail", TextStyle::fg(AnsiColor::Blue)},
                      KeyCase{"ds record", TextStyle::fg(AnsiColor::Magenta).with_bold()},
                      KeyCase{"sponsoring-org", TextStyle::fg(AnsiColor::BrightYellow)},
                      // Exact names only: no prefixes, no other case, no padding.
                      KeyCase{"origin", WHITE}, KeyCase{"remarks", WHITE}, KeyCase{"MNT-BY", WHITE},
                      KeyCase{"mnt-by ", WHITE}, KeyCase{"domain names", WHITE},
                      KeyCase{"", WHITE}));

TEST(KeyStyleGroups, NamesAreLowerCaseAndInOneGroupOnly) {
  std::set<std::string_view> seen;
  for (const auto& group : KEY_STYLE_GROUPS) {
    for (std::string_view name : group.names) {
      EXPECT_EQ(to_lower(name), name);
      EXPECT_TRUE(seen.insert(name).second) << name << " in more than one group";
    }
  }
}

}  // namespace
}  // namespace regscope
