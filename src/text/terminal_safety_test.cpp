/*
 * Pins the exact text that neutralize_controls returns, in three tables: controls against colour
 * and line ends, bytes outside well-formed UTF-8, and characters that mislead the reader. The
 * tables also hold neighbours that must come back unchanged, so a rule that grows too wide fails
 * here as well as one that misses something.
 */
#include "text/terminal_safety.hpp"

#include <gtest/gtest.h>

namespace regscope {
namespace {

TEST(NeutralizeControls, KeepsColourAndLineStructure) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  // When an escape is not SGR, its ESC alone is rewritten and the rest stays as ordinary text, so
  // ESC [2J becomes ^[[2J. In CR CR LF the first CR is followed by another CR and is shown, while
  // the second stands before the LF and is kept. The NUL case passes its length, 6, because a
  // string built from the bare literal would end at the NUL.
  const Case cases[] = {
      {"plain text and UTF-8", "abc é 日本\n", "abc é 日本\n"},
      {"tab, CR, LF", "a\tb\r\n", "a\tb\r\n"},
      {"CR LF line ends", "a\r\nb\r\n\r\n", "a\r\nb\r\n\r\n"},
      {"CR at the very end", "a\nb\r", "a\nb\r"},
      {"lone CR overprinting a line", "GOOD\rnetname: FORGED\n", "GOOD^Mnetname: FORGED\n"},
      {"CR at the start", "\rx", "^Mx"},
      {"two CRs before LF", "a\r\r\n", "a^M\r\n"},
      {"CR then text then CR at the end", "a\rb\r", "a^Mb\r"},
      {"CR alone", "\r", "\r"},
      {"CR before an escape", "a\r\x1b[31m", "a^M\x1b[31m"},
      {"SGR kept", "\x1b[1;31mred\x1b[0m \x1b[38:2:1:2:3m\x1b[m",
       "\x1b[1;31mred\x1b[0m \x1b[38:2:1:2:3m\x1b[m"},
      {"OSC 0 title", "\x1b]0;owned\x07", "^[]0;owned^G"},
      {"OSC 52 clipboard", "\x1b]52;c;cm0gLXJmIH4=\x1b\\", "^[]52;c;cm0gLXJmIH4=^[\\"},
      {"OSC 8 link from the answer", "\x1b]8;;http://x\x1b\\t\x1b]8;;\x1b\\",
       "^[]8;;http://x^[\\t^[]8;;^[\\"},
      {"cursor movement", "\x1b[2J\x1b[H\x1b[5A", "^[[2J^[[H^[[5A"},
      {"private mode", "\x1b[?1049h", "^[[?1049h"},
      {"DCS", "\x1bP+q544e\x1b\\", "^[P+q544e^[\\"},
      {"8-bit CSI and OSC",
       "\xc2\x9b"
       "2J\xc2\x9d"
       "0;x\xc2\x9c",
       "M-^[2JM-^]0;xM-^\\"},
      {"NUL, BEL, BS, DEL", std::string("a\0b\x07\x08\x7f", 6), "a^@b^G^H^?"},
      {"lone ESC at the end", "x\x1b", "x^["},
      {"unterminated SGR", "\x1b[31", "^[[31"},
      {"U+00A0 is not a control", "a\u00a0b", "a\u00a0b"},
  };
  for (const auto& c : cases) EXPECT_EQ(neutralize_controls(c.in), c.out) << c.name;
}

// Bytes that no charset decoding turned into text: a terminal in an 8-bit
// mode takes raw 0x9B for CSI and 0x9D for OSC.
TEST(NeutralizeControls, ShowsBytesOutsideUtf8InHex) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  // Some literals are split because a hex escape takes in every hex digit after it: \x9b followed
  // directly by 2 would be read as one longer escape. A failed sequence is shown byte by byte: E2
  // 82 at the end lacks its third byte, so E2 is written as hex, the scan moves on by one, and 82,
  // which cannot be a lead, follows in the same way.
  const Case cases[] = {
      {"raw 8-bit CSI",
       "http://x/x\x9b"
       "2J",
       "http://x/x\\x9B2J"},
      {"raw OSC to ST",
       "/\x9d"
       "0;PWNED\x9c",
       "/\\x9D0;PWNED\\x9C"},
      {"every raw C1 byte is hex", "\x80\x9f", "\\x80\\x9F"},
      {"Latin-1 letter", "caf\xe9!", "caf\\xE9!"},
      {"truncated sequence at the end", "a\xe2\x82", "a\\xE2\\x82"},
      {"truncated sequence before ASCII",
       "\xe2\x82"
       "A",
       "\\xE2\\x82"
       "A"},
      {"overlong slash", "\xc0\xaf", "\\xC0\\xAF"},
      {"surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      {"lone continuation after a character", "\u00e9\xa9", "\u00e9\\xA9"},
      {"well-formed text around", "\u65e5\xff\u672c", "\u65e5\\xFF\u672c"},
  };
  for (const auto& c : cases) EXPECT_EQ(neutralize_controls(c.in), c.out) << c.name;
}

// Characters that reorder or break a line for the reader ("Trojan
// Source") are named; joiners, which scripts need, stay.
TEST(NeutralizeControls, NamesSpoofingCharacters) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  // U+202E is E2 80 AE in UTF-8; the payload bits 2, 00 and 2E join to 202E, which falls in the
  // range 202A to 202E and is printed as four hex digits. The last case holds the code points just
  // outside the ranges, such as 2027 below 2028 and 206A above 2069, to catch a bound that is off
  // by one.
  const Case cases[] = {
      {"right-to-left override", "admin\u202egnp.exe", "admin<U+202E>gnp.exe"},
      {"every embedding and override", "\u202a\u202b\u202c\u202d\u202e",
       "<U+202A><U+202B><U+202C><U+202D><U+202E>"},
      {"every isolate", "\u2066\u2067\u2068\u2069", "<U+2066><U+2067><U+2068><U+2069>"},
      {"line and paragraph separators", "a\u2028b\u2029c", "a<U+2028>b<U+2029>c"},
      {"joiners stay", "\u0915\u094d\u200d\u0937 \u200c", "\u0915\u094d\u200d\u0937 \u200c"},
      {"marks next to the range stay", "\u2027\u202f\u2065\u206a", "\u2027\u202f\u2065\u206a"},
  };
  for (const auto& c : cases) EXPECT_EQ(neutralize_controls(c.in), c.out) << c.name;
}

}  // namespace
}  // namespace regscope
