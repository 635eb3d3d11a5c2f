/*
 * Checks how single field lines are rebuilt, comparing whole output strings, escape sequences
 * included. Expected text is assembled with paint from SGR codes of the sixteen colours, since the
 * settings leave truecolor off. Each test first puts its own colour settings in place and keeps
 * them in scope while lines are coloured. The table and the two tests after it go through
 * colorize_field_line, and the last test uses that same function as the reference for one
 * long-lived FieldLineColorizer.
 */
#include "colorize/field_line.hpp"

#include <gtest/gtest.h>

#include "style/color_switch.hpp"
#include "support/escape_sequences.hpp"

namespace regscope {
namespace {

using test_support::paint;
using testing_only::colorize_field_line;

struct FieldLineCase {
  // The name ends up in the generated test's name, so it must be unique in the table and hold only
  // letters and digits. Like the line, it is a view and needs text that outlives the tests, such
  // as a literal.
  std::string_view name;
  std::string_view line;
  std::string expected;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name on failure; without
// it the struct would be printed as raw bytes.
void PrintTo(const FieldLineCase& c, std::ostream* os) {
  *os << c.name;
}

class FieldLine : public ::testing::TestWithParam<FieldLineCase> {};

TEST_P(FieldLine, IsRebuiltAsKeyColonSpaceValue) {
  ScopedStyleSettings colour({.color = true, .truecolor = false});
  const auto result = colorize_field_line(GetParam().line);
  // Stops the test here when no colon was found, as the next line dereferences the optional.
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, GetParam().expected);
}

// Several cases pin down which value rule wins. An empty address value counts as numeric and is
// bright cyan (96). "MNT-BY" and "Import" miss rules that want lower-case spelling, so their
// values are white (37). The linked origin starts with an escape sequence, not with "AS", so it is
// no AS number and is painted whole in white.
INSTANTIATE_TEST_SUITE_P(
    Lines, FieldLine,
    ::testing::Values(
        FieldLineCase{"IndentedAndPadded", "   Domain Name:    EXAMPLE.COM   ",
                      paint("1;96", "Domain Name") + ": " + paint("1;97", "EXAMPLE.COM")},
        FieldLineCase{"NoSpaceAfterColon", "nic-hdl:JD1-RIPE",
                      paint("32", "nic-hdl") + ": " + paint("37", "JD1-RIPE")},
        FieldLineCase{"TabsAroundValue", "source:\t\tRIPE\t",
                      paint("97", "source") + ": " + paint("94", "RIPE")},
        FieldLineCase{
            "WebAddressAsValue", "Registrar URL:   http://www.markmonitor.com",
            paint("34", "Registrar URL") + ": " + paint("1;94", "http://www.markmonitor.com")},
        FieldLineCase{"TimeKeepsItsColons", "Updated Date: 2024-01-01T10:00:00Z",
                      paint("95", "Updated Date") + ": " + paint("95", "2024-01-01T10:00:00Z")},
        FieldLineCase{"EmptyKey", ": value", paint("37", "") + ": " + paint("37", "value")},
        FieldLineCase{"EmptyValue", "address:", paint("97", "address") + ": " + paint("96", "")},
        FieldLineCase{"CapitalisedRemarks", "Remarks: see below",
                      paint("37", "Remarks") + ": " + paint("37", "see below")},
        FieldLineCase{"IndentedRemarks", " remarks: see below",
                      paint("37", "remarks") + ": " + paint("37", "see below")},
        FieldLineCase{"AutNum", "aut-num:        AS64500",
                      paint("96", "aut-num") + ": " + paint("1;91", "AS64500")},
        FieldLineCase{"Origin", "origin:         AS64500",
                      paint("37", "origin") + ": " + paint("91", "AS64500")},
        FieldLineCase{"CapitalMaintainerKey", "MNT-BY: RIPE-NCC-HM-MNT",
                      paint("94", "MNT-BY") + ": " + paint("37", "RIPE-NCC-HM-MNT")},
        FieldLineCase{"CapitalImportKey", "Import: from AS64500 accept ANY",
                      paint("35", "Import") + ": " + paint("37", "from AS64500 accept ANY")},
        FieldLineCase{"Import", "import:   from AS64500   accept ANY",
                      paint("35", "import") + ": " + paint("96", "from") + " " +
                          paint("91", "AS64500") + " " + paint("96", "accept") + " " +
                          paint("37", "ANY")},
        FieldLineCase{"LinkedOrigin",
                      "origin:         \x1b]8;;https://db.example/?q=AS64500\x1b\\AS64500"
                      "\x1b]8;;\x1b\\",
                      paint("37", "origin") + ": " +
                          paint("37",
                                "\x1b]8;;https://db.example/?q=AS64500\x1b\\AS64500"
                                "\x1b]8;;\x1b\\")},
        FieldLineCase{"UnicodeWhiteSpace", "\u3000country:\u00a0NL\u2003",
                      paint("97", "country") + ": " + paint("33", "NL")}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(FieldLineWithoutColon, GivesNothing) {
  ScopedStyleSettings colour({.color = true, .truecolor = false});
  EXPECT_FALSE(colorize_field_line("no colon here").has_value());
  EXPECT_FALSE(colorize_field_line("").has_value());
  // Colons of web addresses are the address's own.
  EXPECT_FALSE(colorize_field_line("https://www.example.net/whois").has_value());
  EXPECT_FALSE(colorize_field_line("please visit https://icann.org/epp").has_value());
}

TEST(FieldLineWithColourOff, IsStillRebuilt) {
  ScopedStyleSettings colour({.color = false, .truecolor = false});
  // An empty optional never equals a string, so these comparisons also prove that a result came
  // back.
  EXPECT_EQ(colorize_field_line("  nic-hdl:     JD1-RIPE  "), "nic-hdl: JD1-RIPE");
  // The policy is split into words and joined by single spaces even without colour, so the double
  // space and the tab both collapse.
  EXPECT_EQ(colorize_field_line("import: from  AS1 accept\tANY"), "import: from AS1 accept ANY");
  EXPECT_EQ(colorize_field_line("address:"), "address: ");
}

// What the colorizer keeps of a key is what it would learn again: keys
// past what it keeps, keys that meet at one place and keys too long to
// keep come out as each line alone does.
TEST(FieldLineColorizer, KeysPastWhatItKeepsComeOutAsAlone) {
  ScopedStyleSettings colour({.color = true, .truecolor = false});
  FieldLineColorizer colorizer(style_settings());
  const std::string long_key(100, 'k');
  // Each round brings one new key, so 3000 rounds go well past the 1024 keys kept, while the other
  // four keys return every time. The long key has 102 characters, above the limit of 64. The
  // status value alternates between bright green and bright yellow, which would expose a value's
  // colour being remembered with its key.
  for (int i = 0; i < 3000; ++i) {
    for (const std::string& line :
         {"key-" + std::to_string(i) + ": value " + std::to_string(i), std::string("admin-c: AB1"),
          std::string("Domain Name: EXAMPLE.COM"), long_key + "-c: x",
          "status: " + std::string(i % 2 == 0 ? "ok" : "ASSIGNED PA")}) {
      // Starts empty each time because append adds to what is already there.
      std::string out;
      ASSERT_TRUE(colorizer.append(out, line));
      ASSERT_EQ(out, colorize_field_line(line)) << line;
    }
  }
}

}  // namespace
}  // namespace regscope
