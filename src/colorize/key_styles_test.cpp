/*
 * Checks key_style against the KEY_STYLE_GROUPS table itself, so a new colour in the table needs
 * no change here, while a name listed twice or not in lower case fails.
 */
#include "colorize/key_styles.hpp"

#include <gtest/gtest.h>

#include <set>

#include "text/text.hpp"

namespace regscope {
namespace {

const TextStyle WHITE = TextStyle::fg(AnsiColor::White);

TEST(KeyStyle, EveryNameTakesItsGroupsStyle) {
  for (const auto& group : KEY_STYLE_GROUPS) {
    for (std::string_view name : group.names) {
      EXPECT_EQ(key_style(name), group.style) << group.group << ": " << name;
    }
  }
}

TEST(KeyStyle, ExactNamesOnly) {
  // No prefixes, no other case, no padding, no names of no group.
  for (std::string_view key : {"origin", "remarks", "MNT-BY", "mnt-by ", "domain names", ""}) {
    EXPECT_EQ(key_style(key), WHITE) << key;
  }
}

TEST(KeyStyleGroups, NamesAreLowerCaseAndInOneGroupOnly) {
  std::set<std::string_view> seen;
  for (const auto& group : KEY_STYLE_GROUPS) {
    for (std::string_view name : group.names) {
      EXPECT_EQ(to_lower(name), name);
      // second is false for a name inserted before, so a repeat within one group fails as well.
      EXPECT_TRUE(seen.insert(name).second) << name << " in more than one group";
    }
  }
}

}  // namespace
}  // namespace regscope
