/*
 * Checks that a reset is appended just where a text leaves a colour or attribute set. A table pins
 * single inputs with their exact output, and a seeded random run compares the search from the end
 * with a reader that goes forwards. That reader judges one sequence at a time through
 * leaves_attributes_set itself, so the random run tests which sequence decides, while the reading
 * of parameters rests on the table.
 */
#include "text/sgr_state.hpp"

#include <gtest/gtest.h>

namespace regscope {
namespace {

TEST(FinalReset, AddedOnlyWhenAttributesAreLeftSet) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  // In 38;2;1;2;3;0 the 2 announces three values, so 1, 2 and 3 are skipped and the last 0 resets.
  // In 38;5;0 the 0 is itself the one palette value, so the colour stays set.
  const Case cases[] = {
      {"no escapes", "netname: X\n", "netname: X\n"},
      {"empty", "", ""},
      {"ends reset", "\x1b[31mred\x1b[0m\n", "\x1b[31mred\x1b[0m\n"},
      {"ends reset by ESC [ m", "\x1b[1mb\x1b[m", "\x1b[1mb\x1b[m"},
      {"ends reset by a last 0", "\x1b[1;31;0mx", "\x1b[1;31;0mx"},
      {"ends reset by empty parameters", "\x1b[4mx\x1b[;m", "\x1b[4mx\x1b[;m"},
      {"ends reset by 00", "\x1b[4mx\x1b[00m", "\x1b[4mx\x1b[00m"},
      {"concealed at the end", "netname: X\n\x1b[8m", "netname: X\n\x1b[8m\x1b[0m"},
      {"colour left set", "\x1b[41mred\n", "\x1b[41mred\n\x1b[0m"},
      {"reset then set again", "\x1b[0m\x1b[1m", "\x1b[0m\x1b[1m\x1b[0m"},
      {"0 first, then an attribute", "\x1b[0;1mx", "\x1b[0;1mx\x1b[0m"},
      {"256-colour 0 is a colour", "\x1b[38;5;0mx", "\x1b[38;5;0mx\x1b[0m"},
      {"24-bit black is a colour", "\x1b[48;2;0;0;0mx", "\x1b[48;2;0;0;0mx\x1b[0m"},
      {"reset after an extended colour", "\x1b[38;2;1;2;3;0mx", "\x1b[38;2;1;2;3;0mx"},
      {"colon form", "\x1b[38:2::1:2:3mx", "\x1b[38:2::1:2:3mx\x1b[0m"},
      {"default colour is not a full reset", "\x1b[31mx\x1b[39m", "\x1b[31mx\x1b[39m\x1b[0m"},
      {"after a final CR", "\x1b[7mx\r", "\x1b[7mx\r\x1b[0m"},
      {"made-visible escapes do not count", "^[[31mx", "^[[31mx"},
      {"link escapes are no SGR", "\x1b]8;;http://x\x1b\\x\x1b]8;;\x1b\\",
       "\x1b]8;;http://x\x1b\\x\x1b]8;;\x1b\\"},
      {"unfinished SGR does not count", "\x1b[0mx\x1b[31", "\x1b[0mx\x1b[31"},
      {"unfinished SGR after a set one", "\x1b[1mx\x1b[0", "\x1b[1mx\x1b[0\x1b[0m"},
      {"set, then a link", "\x1b[1mx\x1b]8;;http://x\x1b\\y",
       "\x1b[1mx\x1b]8;;http://x\x1b\\y\x1b[0m"},
      {"lone ESC at the start, then a set", "\x1bx\x1b[2m", "\x1bx\x1b[2m\x1b[0m"},
      {"lone ESC at the end after a reset", "\x1b[2m\x1b[m\x1b", "\x1b[2m\x1b[m\x1b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(reset_attributes_at_end(c.in), c.out) << c.name;
    // The table needs no flag of its own: output differs from input just when a reset was added,
    // and the verdict must agree.
    EXPECT_EQ(leaves_attributes_set(c.in), c.in != c.out) << c.name;
  }
}

// Reads the whole text from the start, sequence by sequence, as a terminal
// would: the reference for the search from the end.
bool set_when_read_forwards(std::string_view text) {
  bool set = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, 2) != "\x1b[") continue;
    size_t j = i + 2;
    while (j < text.size() &&
           ((text[j] >= '0' && text[j] <= '9') || text[j] == ';' || text[j] == ':'))
      ++j;
    // No jump here: the scan moves on by one byte, so an ESC that cuts the parameters short, as in
    // ESC [ 1 ESC [ m, is still tried as a start.
    if (j == text.size() || text[j] != 'm') continue;
    set = leaves_attributes_set(text.substr(i, j + 1 - i));
    i = j;
  }
  return set;
}

TEST(FinalReset, TheLastSequenceDecidesAsReadingForwardsDoes) {
  // Short texts over the bytes that make and break SGR sequences.
  constexpr std::string_view ALPHABET = "\x1b[m0158;:2x\\]";
  uint32_t state = 12345;
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const int length = round % 24;
    for (int k = 0; k < length; ++k) {
      state = state * 1664525u + 1013904223u;
      // The low bits of this state have short cycles (the lowest just alternates), so the pick
      // uses the upper sixteen.
      text += ALPHABET[(state >> 16) % ALPHABET.size()];
    }
    ASSERT_EQ(leaves_attributes_set(text), set_when_read_forwards(text))
        << testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace regscope
