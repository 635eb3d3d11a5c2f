/*
 * Compares whole rendered tables, escape sequences included, with expected text built by paint(),
 * and checks table detection on short answers. Rendering reads the global style settings, so each
 * rendering test sets them through a ScopedStyleSettings before it calls render_bgp_table. Both
 * groups of cases are parameterized, with the case name used as the test name.
 */
#include "colorize/bgp_table.hpp"

#include <gtest/gtest.h>

#include "style/color_switch.hpp"
#include "support/escape_sequences.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

using test_support::paint;
using testing_only::render_bgp_table;

// Seven columns padded to various widths, so any cell left untrimmed would show in the output.
constexpr std::string_view HEADER =
    "AS      | IP               | BGP Prefix          | CC | Registry | Allocated  | AS Name";
constexpr std::string_view DATA =
    "15169   | 8.8.8.8          | 8.8.8.0/24          | US | arin     | 2000-03-30 | GOOGLE, US";

// The codes "1;96" are bold and bright cyan, the one style of header cells whatever their column.
std::string rendered_header() {
  std::vector<std::string> cells;
  for (auto name : {"AS", "IP", "BGP Prefix", "CC", "Registry", "Allocated", "AS Name"}) {
    cells.push_back(paint("1;96", name));
  }
  return join(cells, " | ");
}

struct TableCase {
  std::string_view name;
  // Owned strings, because the cases build their text by concatenation and a view of such a
  // temporary would dangle.
  std::string text;
  std::string expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the bytes
// of the struct.
void PrintTo(const TableCase& c, std::ostream* os) {
  *os << c.name;
}

class RenderBgpTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(RenderBgpTable, TrimsCellsAndColoursColumns) {
  ScopedStyleSettings colour({.color = true, .truecolor = false});
  EXPECT_EQ(render_bgp_table(GetParam().text), GetParam().expected);
}

// Styles follow position, not meaning. In BarInsideAsName the bar makes eight cells for seven
// headers, so "B" is white (37). In LeadingBar the empty first cell takes the colour of AS and
// 64500 moves under IP (96). In HeaderWithTrailingBar the third header is empty and matches no
// style, so "x" is white. In BlankLineBecomesEmpty the tab-only last line leaves an empty line,
// which is why the expected text ends with a line feed.
INSTANTIATE_TEST_SUITE_P(
    Tables, RenderBgpTable,
    ::testing::Values(
        TableCase{"DataLine", std::string(HEADER) + "\n" + std::string(DATA) + "\n",
                  rendered_header() + "\n" + paint("91", "15169") + " | " + paint("96", "8.8.8.8") +
                      " | " + paint("96", "8.8.8.0/24") + " | " + paint("93", "US") + " | " +
                      paint("94", "arin") + " | " + paint("95", "2000-03-30") + " | " +
                      paint("1;97", "GOOGLE, US")},
        TableCase{"BarInsideAsName",
                  std::string(HEADER) +
                      "\n64500 | 192.0.2.1 | 192.0.2.0/24 | ZZ | ripencc | 2001-01-01 | A | B",
                  rendered_header() + "\n" + paint("91", "64500") + " | " +
                      paint("96", "192.0.2.1") + " | " + paint("96", "192.0.2.0/24") + " | " +
                      paint("93", "ZZ") + " | " + paint("94", "ripencc") + " | " +
                      paint("95", "2001-01-01") + " | " + paint("1;97", "A") + " | " +
                      paint("37", "B")},
        TableCase{"LeadingBar", std::string(HEADER) + "\n| 64500",
                  rendered_header() + "\n" + paint("91", "") + " | " + paint("96", "64500")},
        TableCase{
            "FewerCells", std::string(HEADER) + "\n64500 |  192.0.2.1  ",
            rendered_header() + "\n" + paint("91", "64500") + " | " + paint("96", "192.0.2.1")},
        TableCase{"BlankLineBecomesEmpty", std::string(HEADER) + "\n   \n" + "64500\r\n\t\r\n",
                  rendered_header() + "\n\n" + paint("91", "64500") + "\n"},
        TableCase{"UnknownHeader", "AS | Note | CC\n1 | x | NL",
                  paint("1;96", "AS") + " | " + paint("1;96", "Note") + " | " +
                      paint("1;96", "CC") + "\n" + paint("91", "1") + " | " + paint("37", "x") +
                      " | " + paint("93", "NL")},
        TableCase{"HeaderWithTrailingBar", "AS | CC |\n1 | NL | x",
                  paint("1;96", "AS") + " | " + paint("1;96", "CC") + " | " + paint("1;96", "") +
                      "\n" + paint("91", "1") + " | " + paint("93", "NL") + " | " +
                      paint("37", "x")}),
    [](const auto& test) { return std::string(test.param.name); });

// Without colour the cells are still trimmed and joined, and carriage returns go with the
// trimming. The expected line feed at the end comes from the blank third line, not from the
// input's final one.
TEST(RenderBgpTableWithColourOff, IsStillRejoined) {
  ScopedStyleSettings colour({.color = false, .truecolor = false});
  EXPECT_EQ(render_bgp_table(std::string(HEADER) + "\r\n" + std::string(DATA) + "\r\n  \r\n"),
            "AS | IP | BGP Prefix | CC | Registry | Allocated | AS Name\n"
            "15169 | 8.8.8.8 | 8.8.8.0/24 | US | arin | 2000-03-30 | GOOGLE, US\n");
}

struct DetectionCase {
  std::string_view name;
  // A view is enough here, since every case passes a string literal.
  std::string_view text;
  bool is_table;
};

void PrintTo(const DetectionCase& c, std::ostream* os) {
  *os << c.name;
}

class LooksLikeBgpTable : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(LooksLikeBgpTable, LooksOnlyAtTheFirstLine) {
  EXPECT_EQ(looks_like_bgp_table(split_lines(GetParam().text)), GetParam().is_table);
}

// A final line feed starts no new line: "AS|Registry\n" is one line and too short, while a second
// line feed adds an empty line, which is enough. The names are case-sensitive, so "Bgp" and "as"
// do not count, and a header below a banner is not looked for.
INSTANTIATE_TEST_SUITE_P(
    Responses, LooksLikeBgpTable,
    ::testing::Values(DetectionCase{"ServiceAnswer", "AS | IP | BGP Prefix\n1 | 2 | 3", true},
                      DetectionCase{"AnyServerWithCc", "  AS | CC  \nx", true},
                      DetectionCase{"Registry", "AS|Registry\n", false},
                      DetectionCase{"RegistryTwoLines", "AS|Registry\n\n", true},
                      DetectionCase{"OneLine", "AS | IP | BGP Prefix | CC", false},
                      DetectionCase{"OneLineWithLineFeed", "AS | IP | BGP Prefix | CC\n", false},
                      DetectionCase{"MixedCaseBgpOnly", "AS | Bgp Prefix\n1 | 2", false},
                      DetectionCase{"LowerCaseAs", "as | BGP Prefix\n1 | 2", false},
                      DetectionCase{"NoBar", "AS BGP CC\n1 2 3", false},
                      DetectionCase{"HeaderOnSecondLine", "% banner\nAS | BGP Prefix | CC", false},
                      DetectionCase{"Empty", "", false}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace regscope
