/*
 * Compares colorize_mtf with hand-written escape sequences in sixteen colours, in 24 bits and with
 * colour off. Each test holds a ScopedStyleSettings for its whole length, because colorize_mtf
 * takes its settings from style_settings() and not from an argument.
 */
#include "colorize/mtf_stripes.hpp"

#include <gtest/gtest.h>

#include "style/color_switch.hpp"
#include "support/escape_sequences.hpp"

namespace regscope {
namespace {

using test_support::paint;
using testing_only::colorize_mtf;

TEST(ColorizeMtf, CountsOnlyPaintedLinesAndReducesToSixteenColours) {
  ScopedStyleSettings colour({.color = true, .truecolor = false});
  // Eleven painted lines go twice round the cycle and begin a third. The last stripe equals the
  // first, so l5 and l6 share a colour, as do l10 and l11.
  const std::string text = "l1\nl2\n\nl3\n  \nl4\nl5\nl6\n\n\nl7\nl8\nl9\nl10\nl11";
  const std::string expected =
      paint("36", "l1") + "\n" + paint("37", "l2") + "\n\n" + paint("97", "l3") + "\n  \n" +
      paint("37", "l4") + "\n" + paint("36", "l5") + "\n" + paint("36", "l6") + "\n\n\n" +
      paint("37", "l7") + "\n" + paint("97", "l8") + "\n" + paint("37", "l9") + "\n" +
      paint("36", "l10") + "\n" + paint("36", "l11");
  EXPECT_EQ(colorize_mtf(text), expected);
}

TEST(ColorizeMtf, WritesTwentyFourBitStripesWhenTheTerminalTakesThem) {
  ScopedStyleSettings colour({.color = true, .truecolor = true});
  EXPECT_EQ(colorize_mtf("a\nb\nc\nd\ne\nf"),
            paint("38;2;91;207;250", "a") + "\n" + paint("38;2;245;171;185", "b") + "\n" +
                paint("38;2;255;255;255", "c") + "\n" + paint("38;2;245;171;185", "d") + "\n" +
                paint("38;2;91;207;250", "e") + "\n" + paint("38;2;91;207;250", "f"));
}

TEST(ColorizeMtf, PaintsWholeLinesWithTheirIndentation) {
  ScopedStyleSettings colour({.color = true, .truecolor = false});
  // The spaces at both ends are painted with the text; the carriage return is dropped, and the
  // final line feed adds no empty line.
  EXPECT_EQ(colorize_mtf("  inetnum:   192.0.2.0 \r\n"), paint("36", "  inetnum:   192.0.2.0 "));
}

TEST(ColorizeMtf, WithColourOffLeavesLinesAsTheyAre) {
  ScopedStyleSettings colour({.color = false, .truecolor = true});
  EXPECT_EQ(colorize_mtf("  a:   b\r\n\r\nc\n"), "  a:   b\n\nc");
}

}  // namespace
}  // namespace regscope
