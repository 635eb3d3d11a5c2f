/*
 * Checks which attribute values become links for each registry, and that the text around them
 * comes back unchanged. Two tests walk the pattern tables themselves: each pattern must compile
 * with two groups and split into a label part and a value part. The others pass text through
 * apply_link_patterns, which runs a new LineLinker over it line by line, so no copy position or
 * remembered match passes from one case to the next. The per-registry lists share one
 * parameterised test and mark expected links as [[value]], which expand_links turns into the
 * escape sequences of the given registry.
 */
#include "hyperlink/link_patterns.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/link_test_support.hpp"
#include "text/regex.hpp"

namespace regscope {
namespace {

using test_support::expand_links;
using test_support::link;
using testing_only::apply_link_patterns;

// The linker writes group 1 as it is and group 2 as the link, and reads no group beyond these. A
// third group would shift or hide the value, and a missing one would leave the link without text.
TEST(LinkPatterns, EveryPatternCompilesWithExactlyTwoGroups) {
  for (const Rir rir : ALL_RIRS) {
    for (const LinkPattern& entry : link_patterns(rir)) {
      auto compiled = compile_regex(entry.pattern);
      // ASSERT rather than EXPECT, because the next line uses the compiled value, which is not
      // there after a failure.
      ASSERT_TRUE(compiled) << entry.pattern;
      EXPECT_EQ(compiled.value()->NumberOfCapturingGroups(), 2) << entry.pattern;
    }
  }
}

// The linker matches a value alone, after the white space, when its
// pattern has the tables' form; every table pattern has it.
TEST(LinkPatterns, ValuePartIsGroupTwoOfPatternsOfTheTablesForm) {
  // A table pattern of another form would still link, but through the slower path that matches the
  // whole pattern, so only this test would notice the change.
  for (const Rir rir : ALL_RIRS) {
    for (const LinkPattern& entry : link_patterns(rir)) {
      const auto value = testing_only::link_value_part(entry);
      ASSERT_TRUE(value) << entry.pattern;
      // Putting the attribute and the value back into the form must give the pattern byte for
      // byte, which shows that nothing was cut off or left over at either end.
      EXPECT_EQ("(?m)^(" + std::string(entry.attribute) + ":\\s+)(" + *value + ")", entry.pattern);
    }
  }
  struct Case {
    const char* pattern;
    // The expected inside of group 2, or nullopt when the pattern has to be matched whole.
    std::optional<std::string> value;
  };
  // The first five have the form and test how the closing parenthesis is found. In "(x(y)z)" the
  // depth goes 1, 2, 1, 0, so only the last one closes the group; a parenthesis in a bracketed
  // class or after a backslash does not count, and a "]" right after "[" or "[^" does not end the
  // class. The other five give none: the group closes before the pattern ends (twice), the blanks
  // are optional, the attribute is not "a", and the group never closes.
  const Case cases[] = {
      {"(?m)^(a:\\s+)(x(y)z)", "x(y)z"},      {"(?m)^(a:\\s+)([)(]+)", "[)(]+"},
      {"(?m)^(a:\\s+)([]x)]+)", "[]x)]+"},    {"(?m)^(a:\\s+)([^]x)]+)", "[^]x)]+"},
      {"(?m)^(a:\\s+)(\\)+)", "\\)+"},        {"(?m)^(a:\\s+)(x)(?:y)", std::nullopt},
      {"(?m)^(a:\\s+)(x)|(y)", std::nullopt}, {"(?m)^(a:\\s*)(x)", std::nullopt},
      {"(?m)^(b:\\s+)(x)", std::nullopt},     {"(?m)^(a:\\s+)(x", std::nullopt},
  };
  for (const Case& c : cases) {
    // The attribute is "a" for each case, which is why the pattern that begins with "b:" is
    // refused.
    EXPECT_EQ(testing_only::link_value_part({"a", c.pattern}), c.value) << c.pattern;
  }
}

TEST(ApplyLinkPatterns, LinksTheValueAndKeepsLabelAndBlanks) {
  // The bytes are written out here instead of built by expand_links, so this pins the escape
  // sequence and the query URL independently of the helper. The label and its blanks stay before
  // the link, the line feed after it.
  EXPECT_EQ(apply_link_patterns("aut-num:        AS3269\n", Rir::Ripe),
            "aut-num:        \x1b]8;;https://apps.db.ripe.net/db-web-ui/query?searchtext=AS3269"
            "\x1b\\AS3269\x1b]8;;\x1b\\\n");
}

// One line, and how a section of the registry links it ("[[value]]" marks
// the linked value).
struct LineCase {
  // Chooses both the pattern table and the query URL that the link points to.
  Rir rir;
  std::string line;
  // Without a [[value]] mark, the line is expected back unchanged.
  std::string linked;
};

class ApplyLinkPatternsLine : public testing::TestWithParam<LineCase> {};

TEST_P(ApplyLinkPatternsLine, LinksWhatTheRegistrysTableNames) {
  const auto& param = GetParam();
  // The registry and the line go into the message because the generated test names tell the cases
  // apart only by index.
  EXPECT_EQ(apply_link_patterns(param.line, param.rir), expand_links(param.linked, param.rir))
      << rir_identifier(param.rir) << ": " << param.line;
}

// Lines are looked up by their exact first bytes up to the colon, so a leading blank or a capital
// letter is enough to leave one alone. In "aut-num:AS1" the value begins at offset 8, right after
// the colon, and the linker gives up there because group 1 needs white space.
INSTANTIATE_TEST_SUITE_P(
    Ripe, ApplyLinkPatternsLine,
    testing::Values(
        LineCase{Rir::Ripe, "aut-num:  AS3269\n", "aut-num:  [[AS3269]]\n"},
        LineCase{Rir::Ripe, "origin:\tAS3269 # x\n", "origin:\t[[AS3269]] # x\n"},
        LineCase{Rir::Ripe, "inetnum:        151.99.187.0 - 151.99.187.255\n",
                 "inetnum:        [[151.99.187.0 - 151.99.187.255]]\n"},
        LineCase{Rir::Ripe, "inetnum: 10.0.0.0-10.0.0.255\n", "inetnum: [[10.0.0.0-10.0.0.255]]\n"},
        LineCase{Rir::Ripe, "inet6num:       2001:630:d0::/48\n",
                 "inet6num:       [[2001:630:d0::/48]]\n"},
        LineCase{Rir::Ripe, "route:          151.99.0.0/16\n",
                 "route:          [[151.99.0.0/16]]\n"},
        LineCase{Rir::Ripe, "route6:         2a0a:c3c1::/29\n",
                 "route6:         [[2a0a:c3c1::/29]]\n"},
        // "organisation:" and "org:" each have a pattern of their own; the
        // shorter name is no prefix match of the longer.
        LineCase{Rir::Ripe, "organisation:   ORG-JA2-RIPE\n", "organisation:   [[ORG-JA2-RIPE]]\n"},
        LineCase{Rir::Ripe, "org:            ORG-JA2-RIPE\n", "org:            [[ORG-JA2-RIPE]]\n"},
        LineCase{Rir::Ripe, "org:            org-lower\n", "org:            org-lower\n"},
        LineCase{Rir::Ripe, "nic-hdl:        INAS1-RIPE\n", "nic-hdl:        [[INAS1-RIPE]]\n"},
        LineCase{Rir::Ripe, "admin-c:        ESB35-RIPE\n", "admin-c:        [[ESB35-RIPE]]\n"},
        LineCase{Rir::Ripe, "tech-c:         ABT49-RIPE\n", "tech-c:         [[ABT49-RIPE]]\n"},
        LineCase{Rir::Ripe, "mntner:         INTERB-MNT\n", "mntner:         [[INTERB-MNT]]\n"},
        LineCase{Rir::Ripe, "mnt-by:         RIPE-NCC-HM-MNT\n",
                 "mnt-by:         [[RIPE-NCC-HM-MNT]]\n"},
        // A maintainer name begins with a letter.
        LineCase{Rir::Ripe, "mnt-by:         9-MNT\n", "mnt-by:         9-MNT\n"},
        LineCase{Rir::Ripe, "domain:         187.99.151.in-addr.arpa\n",
                 "domain:         [[187.99.151.in-addr.arpa]]\n"},
        LineCase{Rir::Ripe, "domain:         example.com\n", "domain:         example.com\n"},
        LineCase{Rir::Ripe, "as-block:       AS3209 - AS3353\n",
                 "as-block:       [[AS3209 - AS3353]]\n"},
        // Only the matching prefix of the value is linked.
        LineCase{Rir::Ripe, "admin-c:        abc\n", "admin-c:        abc\n"},
        LineCase{Rir::Ripe, "tech-c:         AB12-RIPE, CD34\n",
                 "tech-c:         [[AB12-RIPE]], CD34\n"},
        // Attributes no pattern names, and names not at a line start.
        LineCase{Rir::Ripe, "netname:        INTERBUSINESS\n", "netname:        INTERBUSINESS\n"},
        LineCase{Rir::Ripe, " aut-num:       AS1\n", " aut-num:       AS1\n"},
        LineCase{Rir::Ripe, "remarks: aut-num: AS1\n", "remarks: aut-num: AS1\n"},
        LineCase{Rir::Ripe, "Aut-num:        AS1\n", "Aut-num:        AS1\n"},
        // The label needs white space before the value.
        LineCase{Rir::Ripe, "aut-num:AS1\n", "aut-num:AS1\n"}));

INSTANTIATE_TEST_SUITE_P(
    Arin, ApplyLinkPatternsLine,
    testing::Values(
        // Only the first address of the range: the value stops at the blank.
        LineCase{Rir::Arin, "NetRange:       174.0.0.0 - 174.7.255.255\n",
                 "NetRange:       [[174.0.0.0]] - 174.7.255.255\n"},
        LineCase{Rir::Arin, "CIDR:           174.0.0.0/13\n", "CIDR:           [[174.0.0.0/13]]\n"},
        LineCase{Rir::Arin, "CIDR:           70.84.0.0/14, 70.88.0.0/13\n",
                 "CIDR:           [[70.84.0.0/14]], 70.88.0.0/13\n"},
        LineCase{Rir::Arin, "OriginAS:       AS6327\n", "OriginAS:       [[AS6327]]\n"},
        LineCase{Rir::Arin, "OrgId:          SHAWC\n", "OrgId:          [[SHAWC]]\n"},
        LineCase{Rir::Arin, "NetName:        SHAW-COMM\n", "NetName:        [[SHAW-COMM]]\n"},
        LineCase{Rir::Arin, "aut-num:        AS220\n", "aut-num:        [[AS220]]\n"},
        LineCase{Rir::Arin, "inetnum:        1.0.0.0 - 1.0.0.255\n",
                 "inetnum:        [[1.0.0.0 - 1.0.0.255]]\n"},
        LineCase{Rir::Arin, "inet6num:       2600::/12\n", "inet6num:       [[2600::/12]]\n"},
        // Not in ARIN's table.
        LineCase{Rir::Arin, "nic-hdl:        ABC-ARIN\n", "nic-hdl:        ABC-ARIN\n"},
        LineCase{Rir::Arin, "route:          1.0.0.0/24\n", "route:          1.0.0.0/24\n"},
        LineCase{Rir::Arin, "NetHandle:      NET-174-0-0-0-1\n",
                 "NetHandle:      NET-174-0-0-0-1\n"},
        LineCase{Rir::Arin, "OrgTechHandle:  ZS15-ARIN\n", "OrgTechHandle:  ZS15-ARIN\n"}));

// The last three attributes are linked in the Ripe list above, so these cases fail if a line is
// looked up in the wrong registry's table.
INSTANTIATE_TEST_SUITE_P(
    Apnic, ApplyLinkPatternsLine,
    testing::Values(
        LineCase{Rir::Apnic, "nic-hdl:        AT939-AP\n", "nic-hdl:        [[AT939-AP]]\n"},
        LineCase{Rir::Apnic, "admin-c:        AT939-AP\n", "admin-c:        [[AT939-AP]]\n"},
        LineCase{Rir::Apnic, "tech-c:         AT939-AP\n", "tech-c:         [[AT939-AP]]\n"},
        LineCase{Rir::Apnic, "aut-num:        AS9700\n", "aut-num:        [[AS9700]]\n"},
        LineCase{Rir::Apnic, "inetnum:        171.0.0.0 - 171.255.255.255\n",
                 "inetnum:        [[171.0.0.0 - 171.255.255.255]]\n"},
        // Not in APNIC's table.
        LineCase{Rir::Apnic, "mnt-by:         MAINT-CHINANET\n",
                 "mnt-by:         MAINT-CHINANET\n"},
        LineCase{Rir::Apnic, "route:          171.8.0.0/13\n", "route:          171.8.0.0/13\n"},
        LineCase{Rir::Apnic, "organisation:   ORG-CT1-AP\n", "organisation:   ORG-CT1-AP\n"}));

// The same value LUM is linked after nic-hdl but not after tech-c or admin-c: the attribute
// decides, not the look of the value.
INSTANTIATE_TEST_SUITE_P(
    LacnicAndAfrinic, ApplyLinkPatternsLine,
    testing::Values(
        LineCase{Rir::Lacnic, "nic-hdl:     LUM\n", "nic-hdl:     [[LUM]]\n"},
        LineCase{Rir::Lacnic, "aut-num:     AS8048\n", "aut-num:     [[AS8048]]\n"},
        LineCase{Rir::Lacnic, "tech-c:      LUM\n", "tech-c:      LUM\n"},
        LineCase{Rir::Lacnic, "admin-c:     LUM\n", "admin-c:     LUM\n"},
        // LACNIC writes its blocks as prefixes, which the range pattern
        // does not take.
        LineCase{Rir::Lacnic, "inetnum:     200.44.0.0/16\n", "inetnum:     200.44.0.0/16\n"},
        LineCase{Rir::Afrinic, "nic-hdl:        JM7-AFRINIC\n",
                 "nic-hdl:        [[JM7-AFRINIC]]\n"},
        LineCase{Rir::Afrinic, "inetnum:        66.18.70.0 - 66.18.70.255\n",
                 "inetnum:        [[66.18.70.0 - 66.18.70.255]]\n"},
        LineCase{Rir::Afrinic, "inet6num:       2c0f:f000::/32\n",
                 "inet6num:       [[2c0f:f000::/32]]\n"},
        LineCase{Rir::Afrinic, "admin-c:        TC55-AFRINIC\n", "admin-c:        TC55-AFRINIC\n"},
        LineCase{Rir::Afrinic, "mnt-by:         AFRINIC-JM7-MNT\n",
                 "mnt-by:         AFRINIC-JM7-MNT\n"}));

TEST(ApplyLinkPatterns, LeavesLinesThatTheServerColouredAlone) {
  // Every pattern is anchored at the line start, where a coloured line has
  // its escape sequence.
  const std::string text =
      "\x1b[1;36maut-num:\x1b[0m        AS3269\n"
      "\x1b[33morigin:         AS3269\x1b[0m\n"
      "mnt-by:         \x1b[32mINTERB-MNT\x1b[0m\n"
      "admin-c:        INAS1-RIPE\n";
  // The mnt-by line does begin with its attribute, but its value starts with the escape byte,
  // which the value pattern does not take. The uncoloured last line shows that linking goes on
  // after the lines left alone.
  EXPECT_EQ(apply_link_patterns(text, Rir::Ripe),
            "\x1b[1;36maut-num:\x1b[0m        AS3269\n"
            "\x1b[33morigin:         AS3269\x1b[0m\n"
            "mnt-by:         \x1b[32mINTERB-MNT\x1b[0m\n"
            "admin-c:        " +
                link(Rir::Ripe, "INAS1-RIPE") + "\n");
}

// The last line has no line feed, so its end is the end of the text. The remarks line names tech-c
// only in its value; it is copied together with the text around it when the next link is written.
TEST(ApplyLinkPatterns, LinksEveryMatchOfEveryLine) {
  const std::string text =
      "tech-c:         ESB35-RIPE\n"
      "tech-c:         ASB144-RIPE\n"
      "remarks:        see tech-c\n"
      "tech-c:         SSB86-RIPE";
  EXPECT_EQ(apply_link_patterns(text, Rir::Ripe), expand_links("tech-c:         [[ESB35-RIPE]]\n"
                                                               "tech-c:         [[ASB144-RIPE]]\n"
                                                               "remarks:        see tech-c\n"
                                                               "tech-c:         [[SSB86-RIPE]]",
                                                               Rir::Ripe));
}

TEST(ApplyLinkPatterns, LinkingTwiceChangesNothing) {
  const std::string text =
      "inetnum:        151.99.187.0 - 151.99.187.255\n"
      "organisation:   ORG-JA2-RIPE\n"
      "org:            ORG-JA2-RIPE\n"
      "mnt-by:         INTERB-MNT\n";
  const std::string once = apply_link_patterns(text, Rir::Ripe);
  // Without this, a linker that linked nothing would pass the next check too.
  EXPECT_NE(once, text);
  // After the first pass each linked value begins with an escape byte, so the attribute is still
  // found but its pattern no longer matches.
  EXPECT_EQ(apply_link_patterns(once, Rir::Ripe), once);
}

TEST(ApplyLinkPatterns, TextWithoutMatchesComesBackUnchanged) {
  // The line loop does not run at all for an empty text.
  EXPECT_EQ(apply_link_patterns("", Rir::Arin), "");
  // The carriage return must survive: a line without a link is copied byte for byte.
  EXPECT_EQ(apply_link_patterns("% nothing here\r\n", Rir::Apnic), "% nothing here\r\n");
}

}  // namespace
}  // namespace regscope
