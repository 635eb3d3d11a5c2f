#include "text/output_safety.hpp"

#include <gtest/gtest.h>

namespace regscope {
namespace {

TEST(OutputSafety, AllowsOurSequencesAndNothingElse) {
  struct Case {
    const char* name;
    std::string output;
    std::optional<std::string> violation;
  };
  const Case cases[] = {
      {"empty", "", std::nullopt},
      {"plain text, UTF-8, tab", "a\tb é 日本 \u00a0\U0001f600\n", std::nullopt},
      {"CR LF line ends", "a\r\nb\r\n", std::nullopt},
      {"CR at the very end", "a\nb\r", std::nullopt},
      {"colours closing between CR and the line end", "\x1b[1ma\r\x1b[0m\nb\r\x1b[0m\x1b[m",
       std::nullopt},
      {"CR before a colour and text", "a\r\x1b[0mb", "carriage return not ending a line at byte 1"},
      {"SGR colours", "\x1b[1;96mx\x1b[0m \x1b[38:2:1:2:3my\x1b[m", std::nullopt},
      {"OSC 8 link ended by ST", "\x1b]8;;https://example.net/q?a=1%2F2\x1b\\AS1\x1b]8;;\x1b\\",
       std::nullopt},
      {"OSC 8 link ended by BEL, with parameters", "\x1b]8;id=7;http://x\x07t\x1b]8;;\x07",
       std::nullopt},
      {"iTerm2 picture", "\x1b]1337;File=inline=1;size=4:aGk=\x07\n", std::nullopt},
      {"Kitty picture", "\x1b_Gf=100,a=T;aGk=\x1b\\\n", std::nullopt},
      {"ESC of an OSC 0 title", "ok\x1b]0;owned\x07", "ESC at byte 2"},
      {"cursor movement", "\x1b[2J", "ESC at byte 0"},
      {"ESC c full reset",
       "x\x1b"
       "c",
       "ESC at byte 1"},
      {"unterminated SGR", "\x1b[31", "ESC at byte 0"},
      {"lone ESC at the end", "x\x1b", "ESC at byte 1"},
      {"BEL", "a\x07", "BEL at byte 1"},
      {"lone CR", "GOOD\rnetname: FORGED\n", "carriage return not ending a line at byte 4"},
      {"CR before CR LF", "a\r\r\n", "carriage return not ending a line at byte 1"},
      {"backspace", "a\x08_", "control character 0x08 at byte 1"},
      {"NUL", std::string("a\0", 2), "control character 0x00 at byte 1"},
      {"DEL", "a\x7f", "DEL at byte 1"},
      {"C1 CSI as UTF-8",
       "ab\xc2\x9b"
       "2J",
       "C1 control U+009B at byte 2"},
      {"C1 NEL as UTF-8", "\xc2\x85", "C1 control U+0085 at byte 0"},
      {"raw C1 byte",
       "a\x9b"
       "2J",
       "C1 byte 0x9B outside UTF-8 at byte 1"},
      {"raw C1 byte after a cut sequence", "\xe2\x9d", "C1 byte 0x9D outside UTF-8 at byte 1"},
      {"other ill-formed bytes are no control", "\xff\xe9\xa0", std::nullopt},
      {"C1 continuation inside valid UTF-8", "\xe6\x97\xa5\xe2\x80\x9c", std::nullopt},
      {"unterminated link", "\x1b]8;;http://x", "unterminated OSC 8 link at byte 0"},
      {"link target with an escape", "\x1b]8;;http://x\x1b]0;t\x07",
       "ESC at byte 13 inside the OSC 8 link starting at byte 0"},
      {"link target with a line feed", "\x1b]8;;http://x\ny\x1b\\",
       "control character 0x0A inside the OSC 8 link starting at byte 0"},
      {"link target with C1", "\x1b]8;;h\xc2\x9c\x1b\\",
       "C1 control U+009C at byte 6 inside the OSC 8 link starting at byte 0"},
      {"iTerm2 picture ended by ST only", "\x1b]1337;File=:aGk=\x1b\\",
       "ESC at byte 17 inside the iTerm2 picture starting at byte 0"},
      {"unterminated Kitty picture", "\x1b_Gf=100;aGk=\x07",
       "BEL at byte 13 inside the Kitty picture starting at byte 0"},
      {"another OSC 1337", "\x1b]1337;SetMark\x07", "ESC at byte 0"},
      {"APC that is not Kitty graphics", "\x1b_X\x1b\\", "ESC at byte 0"},
      {"first violation wins", "\x07\x1b", "BEL at byte 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(check_output_safety(c.output), c.violation) << c.name;
}

}  // namespace
}  // namespace regscope
