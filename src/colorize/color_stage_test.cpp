/*
 * Checks when color_stage colours an answer itself and when it hands the text back unchanged. One
 * table of cases drives two parameterised tests: the first compares the text and the verbose
 * lines, the second runs the same cases with a log that is switched off. Two single tests add the
 * mtf option and colour switched off. Each test holds its style settings in a scoped object,
 * because the expected escape sequences depend on them.
 */
#include "colorize/color_stage.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "style/color_switch.hpp"

namespace regscope {
namespace {

// The three spaces and the CR LF show which path ran: an answer passed through keeps them, while a
// rebuilt line has one space after the colon and no line end.
constexpr std::string_view ANSWER = "origin:   AS64500\r\n";
const std::string CLIENT_COLOURED = "\x1b[37morigin\x1b[0m: \x1b[91mAS64500\x1b[0m";
const std::string SERVER_LINE = "\x1b[96mUsing server-provided coloring\x1b[0m\n";
const std::string CLIENT_LINE =
    "\x1b[93mServer coloring not available, using client-side coloring\x1b[0m\n";

struct StageCase {
  bool no_color;
  bool no_server_color;
  bool color_applied;
  // Picks the expected text: CLIENT_COLOURED when true, ANSWER byte for byte when false.
  bool colorized;
  std::string log;
};

void PrintTo(const StageCase& c, std::ostream* os) {
  *os << "no_color=" << c.no_color << " no_server_color=" << c.no_server_color
      << " color_applied=" << c.color_applied;
}

class ColorStage : public ::testing::TestWithParam<StageCase> {};

TEST_P(ColorStage, DecidesWhetherTheClientColours) {
  ScopedStyleSettings colour({.color = true, .truecolor = false});
  const auto& c = GetParam();
  std::ostringstream out;
  const std::string text = color_stage(std::string(ANSWER),
                                       {.color_applied = c.color_applied,
                                        .no_color = c.no_color,
                                        .no_server_color = c.no_server_color,
                                        .mtf = false},
                                       VerboseLog(true, out));
  EXPECT_EQ(text, c.colorized ? CLIENT_COLOURED : std::string(ANSWER));
  EXPECT_EQ(out.str(), c.log);
}

TEST_P(ColorStage, PrintsNothingWithoutVerbose) {
  ScopedStyleSettings colour({.color = true, .truecolor = false});
  const auto& c = GetParam();
  std::ostringstream out;
  (void)color_stage(std::string(ANSWER),
                    {.color_applied = c.color_applied,
                     .no_color = c.no_color,
                     .no_server_color = c.no_server_color,
                     .mtf = false},
                    VerboseLog(false, out));
  EXPECT_EQ(out.str(), "");
}

// With no_color the text is never touched, yet the server line still follows color_applied.
// Without it, no_server_color decides: when set, the client colours and logs nothing, even if
// color_applied is true; when clear, a coloured answer passes through and an uncoloured one is
// coloured here with CLIENT_LINE.
INSTANTIATE_TEST_SUITE_P(EveryCombination, ColorStage,
                         ::testing::Values(StageCase{true, false, true, false, SERVER_LINE},
                                           StageCase{true, true, true, false, SERVER_LINE},
                                           StageCase{true, false, false, false, ""},
                                           StageCase{true, true, false, false, ""},
                                           StageCase{false, false, true, false, SERVER_LINE},
                                           StageCase{false, false, false, true, CLIENT_LINE},
                                           StageCase{false, true, true, true, ""},
                                           StageCase{false, true, false, true, ""}));

TEST(ColorStageScheme, MtfOptionPaintsStripes) {
  ScopedStyleSettings colour({.color = true, .truecolor = true});
  std::ostringstream out;
  // The stripes take whole lines, so "a: b" is painted in one piece and not split at its colon.
  EXPECT_EQ(color_stage("a: b\nc", {.mtf = true}, VerboseLog(false, out)),
            "\x1b[38;2;91;207;250ma: b\x1b[0m\n\x1b[38;2;245;171;185mc\x1b[0m");
}

TEST(ColorStageScheme, VerboseLinesArePlainWithColourOff) {
  ScopedStyleSettings colour({.color = false, .truecolor = false});
  std::ostringstream out;
  // Colour off in the settings is not the no_color option: the line is still rebuilt, so its three
  // spaces shrink to one and the CR LF goes.
  EXPECT_EQ(color_stage(std::string(ANSWER), {}, VerboseLog(true, out)), "origin: AS64500");
  EXPECT_EQ(out.str(), "Server coloring not available, using client-side coloring\n");
}

}  // namespace
}  // namespace regscope
