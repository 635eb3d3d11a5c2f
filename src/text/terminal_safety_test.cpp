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

}  // namespace
}  // namespace regscope
