/*
 * Checks how colorize_lines sorts the lines of an answer into comments, blank lines, fields and
 * free text, and what it paints each of them. A table of named cases pairs an input with the exact
 * bytes expected, and one parameterised test runs them all with the 16-colour settings. A separate
 * test switches colour off and expects the same rebuilding without escapes.
 */
#include "colorize/colorize_lines.hpp"

#include <gtest/gtest.h>

#include "style/color_switch.hpp"
#include "support/escape_sequences.hpp"

namespace regscope {
namespace {

using test_support::paint;
using testing_only::colorize_lines;

struct LineCase {
  // Also the suffix of the test's name, so it must be unique and made of letters and digits only.
  std::string_view name;
  std::string_view text;
  std::string expected;
};

void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.name;
}

class ColorizeLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(ColorizeLines, ClassifiesEachLine) {
  ScopedStyleSettings colour({.color = true, .truecolor = false});
  EXPECT_EQ(colorize_lines(GetParam().text), GetParam().expected);
}

// The comment check comes before the search for a colon, so "% This is a query service: yes" is
// painted whole in 90. Its prefixes are exact: "Remarks: x" falls through to the fields and " % x"
// to free text. In the last case the answer's own reset would end our white, so 37 is opened again
// before " text".
INSTANTIATE_TEST_SUITE_P(
    Lines, ColorizeLines,
    ::testing::Values(
        LineCase{"PercentComment", "% This is a query service: yes",
                 paint("90", "% This is a query service: yes")},
        LineCase{"HashComment", "# comment", paint("90", "# comment")},
        LineCase{"RemarksIsAComment", "remarks:        see https://example.net",
                 paint("90", "remarks:        see https://example.net")},
        LineCase{"CapitalRemarksIsAField", "Remarks: x",
                 paint("37", "Remarks") + ": " + paint("37", "x")},
        LineCase{"IndentedCommentIsNot", " % x", paint("37", " % x")},
        LineCase{"BlankLineKeepsItsSpaces", "a: b\n   \n\t\nc: d",
                 paint("37", "a") + ": " + paint("37", "b") + "\n   \n\t\n" + paint("37", "c") +
                     ": " + paint("37", "d")},
        LineCase{"NotFound", "NOT FOUND", paint("91", "NOT FOUND")},
        LineCase{"NoMatch", "No match for \"EXAMPLE.TEST\".",
                 paint("91", "No match for \"EXAMPLE.TEST\".")},
        LineCase{"Unavailable", "Domain unavailable", paint("92", "Domain unavailable")},
        LineCase{"UnavailableWithError", "Domain unavailable due to an Error",
                 paint("91", "Domain unavailable due to an Error")},
        LineCase{"PlainText", "  Some free text  ", paint("37", "  Some free text  ")},
        LineCase{"CrLfLineEnds", "domain: example.de\r\n\r\n% end\r\n",
                 paint("1;96", "domain") + ": " + paint("1;97", "example.de") + "\n\n" +
                     paint("90", "% end")},
        LineCase{"LoneCarriageReturnStays", "a\rb", paint("37", "a\rb")},
        LineCase{"TrailingLineFeedDropped", "text\n", paint("37", "text")},
        LineCase{"Empty", "", ""},
        LineCase{"ServerResetReopened", "\x1b[1mbold\x1b[0m text",
                 "\x1b[37m\x1b[1mbold\x1b[0m\x1b[37m text\x1b[0m"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ColorizeLinesWithColourOff, RebuildsFieldsWithoutEscapes) {
  ScopedStyleSettings colour({.color = false, .truecolor = false});
  // The field loses its indentation and padding, while the blank line keeps its two spaces; the
  // carriage returns and the final line feed go.
  EXPECT_EQ(colorize_lines("% comment\r\n  inetnum:   192.0.2.0 - 192.0.2.255\r\n  \r\n"
                           "free text\r\n"),
            "% comment\ninetnum: 192.0.2.0 - 192.0.2.255\n  \nfree text");
}

}  // namespace
}  // namespace regscope
