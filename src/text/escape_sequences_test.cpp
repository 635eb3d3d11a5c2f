/*
 * Pins down the edge cases of the escape sequence helpers with tables of inputs and expected
 * results. The parsing tests cover complete, truncated and foreign sequences, the quick CSI test
 * is held to its one permitted kind of wrong yes, and the caret notation is checked for both
 * control ranges.
 */
#include "text/escape_sequences.hpp"

#include <gtest/gtest.h>

namespace regscope {
namespace {

TEST(SgrAt, FindsCompleteSequencesOnly) {
  struct Case {
    const char* name;
    std::string_view text;
    size_t at;
    std::string_view parameters;
    size_t length;  // 0: no sequence there
  };
  // Lengths count from the ESC to the "m": "1;31" has four bytes, plus two for the CSI and one for
  // the "m", which makes 7. The trailing "x" is not counted.
  const Case cases[] = {
      {"colour", "\x1b[1;31mx", 0, "1;31", 7},
      {"reset without parameters", "\x1b[m", 0, "", 3},
      {"colon form", "\x1b[38:2::1:2:3m", 0, "38:2::1:2:3", 14},
      {"after text", "ab\x1b[0m", 2, "0", 4},
      {"cut short by the end", "\x1b[31", 0, "", 0},
      {"CSI alone", "\x1b[", 0, "", 0},
      {"ESC alone", "\x1b", 0, "", 0},
      {"cursor movement", "\x1b[2J", 0, "", 0},
      {"private mode", "\x1b[?25lm", 0, "", 0},
      {"OSC", "\x1b]8;;x\x1b\\", 0, "", 0},
      {"no ESC where asked", "[31m", 0, "", 0},
      {"made visible", "^[[31m", 1, "", 0},
      {"second of two", "\x1b[1m\x1b[4m", 4, "4", 4},
  };
  for (const auto& c : cases) {
    const SgrSequence sequence = sgr_at(c.text, c.at);
    EXPECT_EQ(sequence.length, c.length) << c.name;
    EXPECT_EQ(sequence.parameters, c.parameters) << c.name;
  }
}

TEST(MayHoldCsi, SaysNoOnlyWhenNoCsiIsThere) {
  // One hundred brackets exceed the 64 at which may_hold_csi gives up. The string is a named local
  // because the table below only holds a view of it.
  const std::string brackets = [] {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "[x] ";
    return text;
  }();
  struct Case {
    const char* name;
    std::string_view text;
    bool may_hold;
  };
  const Case cases[] = {
      {"empty", "", false},
      {"CSI alone", "\x1b[", true},
      {"CSI at the end", "abc\x1b[", true},
      {"reset inside", "a\x1b[0mb", true},
      {"bracket first", "[x", false},
      {"brackets without ESC", "[1] [2] see [3]", false},
      {"ESC before something else", "\x1b]8;;https://x/\x1b\\X\x1b]8;;\x1b\\ [a]", false},
      {"made visible", "^[[31m", false},
      {"ESC and bracket apart", "\x1b [", false},
      // Past a bound the answer is yes, which costs only speed.
      {"many brackets", brackets, true},
  };
  for (const auto& c : cases) EXPECT_EQ(may_hold_csi(c.text), c.may_hold) << c.name;
}

TEST(SgrParametersEnd, StopsAtTheFirstOtherByte) {
  // The parameters start at index 2, after the CSI, and the "m" stands at 7. The next text ends
  // without a final byte, so its size, 4, comes back; in the last one "?" is no parameter and the
  // scan stops where it began.
  EXPECT_EQ(sgr_parameters_end("\x1b[1;4:3m", 2), 7u);
  EXPECT_EQ(sgr_parameters_end("\x1b[12", 2), 4u);
  EXPECT_EQ(sgr_parameters_end("\x1b[?1h", 2), 2u);
}

TEST(CaretNotation, WritesWhatCatDashVWrites) {
  struct Case {
    unsigned control;
    std::string_view shown;
  };
  const Case c0[] = {{0x00, "^@"}, {0x07, "^G"}, {0x0d, "^M"},
                     {0x1b, "^["}, {0x1f, "^_"}, {0x7f, "^?"}};
  for (const auto& c : c0) {
    // Starts non-empty to show that the notation is appended and replaces nothing.
    std::string out = "x";
    append_caret_notation(out, static_cast<unsigned char>(c.control));
    EXPECT_EQ(out, "x" + std::string(c.shown)) << c.control;
  }
  // 0x9b less 0x80 is 0x1b, and flipping 0x40 in that gives 0x5b, the "[" of "M-^[".
  const Case c1[] = {{0x80, "M-^@"}, {0x9b, "M-^["}, {0x9d, "M-^]"}, {0x9f, "M-^_"}};
  for (const auto& c : c1) {
    std::string out;
    append_c1_caret_notation(out, c.control);
    EXPECT_EQ(out, c.shown) << c.control;
  }
}

}  // namespace
}  // namespace regscope
