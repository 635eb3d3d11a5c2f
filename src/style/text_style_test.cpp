/*
 * Pins down the exact bytes that styles produce and the rules that switch colour on. Most tests
 * pass their settings or environment lookup as arguments, so the outcome does not depend on the
 * terminal or the variables of the test run. Only the test of the process settings touches shared
 * state, and it does so through ScopedStyleSettings, which restores it.
 */
#include "style/text_style.hpp"

#include <gtest/gtest.h>

#include <map>

#include "style/color_switch.hpp"

namespace regscope {
namespace {

const StyleSettings ON{true, false};
const StyleSettings TRUECOLOR{true, true};
// truecolor stays on here to show that `color` alone decides whether sequences are written.
const StyleSettings OFF{false, true};

// The bytes a terminal receives for each colour, and the reference colour
// that a 24-bit colour must match to be written as it.
TEST(AnsiColors, EscapeBytesAndReferenceColours) {
  struct Case {
    AnsiColor color;
    const char* foreground;
    const char* background;
    Rgb reference;
  };
  const Case cases[] = {
      {AnsiColor::Black, "\x1b[30m", "\x1b[40m", {0, 0, 0}},
      {AnsiColor::Red, "\x1b[31m", "\x1b[41m", {205, 0, 0}},
      {AnsiColor::Green, "\x1b[32m", "\x1b[42m", {0, 205, 0}},
      {AnsiColor::Yellow, "\x1b[33m", "\x1b[43m", {205, 205, 0}},
      {AnsiColor::Blue, "\x1b[34m", "\x1b[44m", {0, 0, 238}},
      {AnsiColor::Magenta, "\x1b[35m", "\x1b[45m", {205, 0, 205}},
      {AnsiColor::Cyan, "\x1b[36m", "\x1b[46m", {0, 205, 205}},
      {AnsiColor::White, "\x1b[37m", "\x1b[47m", {229, 229, 229}},
      {AnsiColor::BrightBlack, "\x1b[90m", "\x1b[100m", {127, 127, 127}},
      {AnsiColor::BrightRed, "\x1b[91m", "\x1b[101m", {255, 0, 0}},
      {AnsiColor::BrightGreen, "\x1b[92m", "\x1b[102m", {0, 255, 0}},
      {AnsiColor::BrightYellow, "\x1b[93m", "\x1b[103m", {255, 255, 0}},
      {AnsiColor::BrightBlue, "\x1b[94m", "\x1b[104m", {92, 92, 255}},
      {AnsiColor::BrightMagenta, "\x1b[95m", "\x1b[105m", {255, 0, 255}},
      {AnsiColor::BrightCyan, "\x1b[96m", "\x1b[106m", {0, 255, 255}},
      {AnsiColor::BrightWhite, "\x1b[97m", "\x1b[107m", {255, 255, 255}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(opening_sequence(TextStyle::fg(c.color), false), c.foreground);
    EXPECT_EQ(opening_sequence(TextStyle{}.on(c.color), false), c.background);
    // A reference colour is at distance 0 from itself, so it must reduce to its own entry; this
    // would fail if an earlier entry had the same reference. The failure message skips the escape
    // byte, so that it prints as plain text.
    EXPECT_EQ(opening_sequence(TextStyle::fg(c.reference), false), c.foreground)
        << c.foreground + 1;
  }
}

TEST(NearestAnsiColor, SmallestSquaredDistanceFirstOnATie) {
  // Cyan is at 91² + 1² + 45² = 10307, just ahead of bright cyan at 91² + 49² + 5² = 10707.
  EXPECT_EQ(nearest_ansi_color({91, 206, 250}), AnsiColor::Cyan);    // flag blue
  // White is at 16² + 60² + 45² = 5881, bright white at 10² + 86² + 71² = 12537.
  EXPECT_EQ(nearest_ansi_color({245, 169, 184}), AnsiColor::White);  // flag pink
  EXPECT_EQ(nearest_ansi_color({250, 250, 250}), AnsiColor::BrightWhite);
  EXPECT_EQ(nearest_ansi_color({1, 1, 1}), AnsiColor::Black);
  // (230, 0, 0) is 25 from red's 205 and 25 from bright red's 255: red is first.
  EXPECT_EQ(nearest_ansi_color({230, 0, 0}), AnsiColor::Red);
  // One step past the tie: red is now at 26² = 676 and bright red at 24² = 576.
  EXPECT_EQ(nearest_ansi_color({231, 0, 0}), AnsiColor::BrightRed);
}

TEST(OpeningSequence, CodesInTheirFixedOrder) {
  struct Case {
    TextStyle style;
    bool truecolor;
    std::string sequence;
  };
  // The style with everything set calls its setters in the reverse of the output order, which
  // shows that the order of the codes comes from append_opening_sequence and not from the calls.
  // The 24-bit colour appears with and without truecolor, once as its channels and once reduced to
  // cyan.
  const Case cases[] = {
      {{}, false, ""},
      {TextStyle::fg(AnsiColor::BrightCyan).with_bold(), false, "\x1b[1;96m"},
      {TextStyle::fg(AnsiColor::BrightWhite).on(AnsiColor::Black), false, "\x1b[40;97m"},
      {TextStyle::fg(AnsiColor::Red)
           .on(AnsiColor::White)
           .with_italic()
           .with_underline()
           .with_bold(),
       false, "\x1b[1;4;3;47;31m"},
      {TextStyle{}.with_underline(), false, "\x1b[4m"},
      {TextStyle::fg(Rgb{91, 206, 250}), true, "\x1b[38;2;91;206;250m"},
      {TextStyle::fg(Rgb{91, 206, 250}), false, "\x1b[36m"},
      {TextStyle::fg(Rgb{255, 255, 255}).with_bold(), false, "\x1b[1;97m"},
  };
  for (const auto& c : cases) EXPECT_EQ(opening_sequence(c.style, c.truecolor), c.sequence);
}

TEST(Styled, WrapsAndReopensAfterInnerResets) {
  const TextStyle red = TextStyle::fg(AnsiColor::Red);
  EXPECT_EQ(styled("x", red, ON), "\x1b[31mx\x1b[0m");
  EXPECT_EQ(styled("a\x1b[0mb", red, ON), "\x1b[31ma\x1b[0m\x1b[31mb\x1b[0m");
  // The opening is written again even when the inner reset ends the text, as the code does not
  // look ahead.
  EXPECT_EQ(styled("a\x1b[0m", red, ON), "\x1b[31ma\x1b[0m\x1b[31m\x1b[0m");
  // Empty text still gets its opening and reset; only an empty style or colour switched off leaves
  // the text bare.
  EXPECT_EQ(styled("", red, ON), "\x1b[31m\x1b[0m");
  EXPECT_EQ(styled("x", red, OFF), "x");
  EXPECT_EQ(styled("x", TextStyle{}, ON), "x");
  EXPECT_EQ(styled("x", TextStyle::fg(Rgb{1, 2, 3}), TRUECOLOR), "\x1b[38;2;1;2;3mx\x1b[0m");
}

TEST(Styled, UsesTheProcessSettings) {
  {
    // The inner block ends this scope before the next one starts, so the second check sees only
    // the settings of `off`.
    ScopedStyleSettings forced(ON);
    EXPECT_EQ(styled("x", TextStyle::fg(AnsiColor::Green)), "\x1b[32mx\x1b[0m");
  }
  ScopedStyleSettings off(OFF);
  EXPECT_EQ(styled("x", TextStyle::fg(AnsiColor::Green)), "x");
}

TEST(ColorSwitch, DecidedFromTheEnvironmentAndTheTerminal) {
  using Env = std::map<std::string, std::string>;
  struct Case {
    const char* name;
    Env env;
    bool terminal;
    bool color;
  };
  // The cases follow the order of precedence: CLICOLOR_FORCE unless it is "0", then NO_COLOR
  // whatever its value, then CLICOLOR together with the terminal. CLICOLOR=1 therefore does not
  // bring colour to a pipe.
  const Case cases[] = {
      {"terminal, nothing set", {}, true, true},
      {"pipe, nothing set", {}, false, false},
      {"force wins over NO_COLOR on a pipe",
       {{"CLICOLOR_FORCE", "1"}, {"NO_COLOR", "1"}},
       false,
       true},
      {"force set to 0 does not force", {{"CLICOLOR_FORCE", "0"}}, false, false},
      {"force empty forces", {{"CLICOLOR_FORCE", ""}}, false, true},
      {"NO_COLOR even empty", {{"NO_COLOR", ""}}, true, false},
      {"CLICOLOR 0", {{"CLICOLOR", "0"}}, true, false},
      {"CLICOLOR 1 on a pipe", {{"CLICOLOR", "1"}}, false, false},
      {"CLICOLOR 1 on a terminal", {{"CLICOLOR", "1"}}, true, true},
  };
  for (const auto& c : cases) {
    // A variable set to "" must stay distinct from an unset one, so a missing name gives nullopt
    // rather than an empty string.
    const EnvLookup env = [&](const char* name) -> std::optional<std::string> {
      auto found = c.env.find(name);
      if (found == c.env.end()) return std::nullopt;
      return found->second;
    };
    EXPECT_EQ(decide_color(env, c.terminal), c.color) << c.name;
  }
}

TEST(ColorSwitch, TrueColourOnlyForTheTwoExactValues) {
  for (const auto& [value, expected] : std::map<std::string, bool>{{"truecolor", true},
                                                                   {"24bit", true},
                                                                   {"TRUECOLOR", false},
                                                                   {"", false},
                                                                   {"yes", false}}) {
    const EnvLookup env = [&](const char* name) -> std::optional<std::string> {
      // Compared as a std::string, because == on two character pointers would compare addresses.
      if (std::string(name) == "COLORTERM") return value;
      return std::nullopt;
    };
    EXPECT_EQ(decide_truecolor(env), expected) << value;
  }
  // With COLORTERM unset the answer must be false, without reading the missing value.
  EXPECT_FALSE(decide_truecolor([](const char*) { return std::nullopt; }));
}

}  // namespace
}  // namespace regscope
