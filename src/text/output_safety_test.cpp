/*
 * Runs check_output_safety over literal outputs, each paired with the exact text of the violation
 * it must name, or with nullopt where it must find none. One test body serves two tables, the
 * accepted outputs and the refused ones, so a new case is one more row. The offsets in the
 * expected texts count bytes from zero, not characters.
 */
#include "text/output_safety.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace regscope {
namespace {

struct SafetyCase {
  // Becomes the last part of the test's name through the lambda that ends each table, so it must
  // be unique within its table and hold only letters, digits and underscores.
  const char* name;
  // A std::string rather than a C string, so that a row can hold a NUL: the Nul row passes its
  // length, 3, because the literal alone would end after "a".
  std::string output;
  // Compared whole: a change to the checker's wording or to an offset fails the row just as a
  // missed violation does.
  std::optional<std::string> violation;
};

class OutputSafety : public ::testing::TestWithParam<SafetyCase> {};

TEST_P(OutputSafety, NamesTheFirstViolation) {
  EXPECT_EQ(check_output_safety(GetParam().output), GetParam().violation);
}

// Several rows have a close counterpart among the refused: a CR that ends the text passes, while
// one followed by an SGR sequence and more text does not; a link may end in BEL, a kitty picture
// may not.
INSTANTIATE_TEST_SUITE_P(
    Accepted, OutputSafety,
    ::testing::Values(
        SafetyCase{"Empty", "", std::nullopt},
        SafetyCase{"PlainTextTabsAndLines", "a\tb\nc\n", std::nullopt},
        SafetyCase{"CaretNotation", "^[]0;T^G M-^[", std::nullopt},
        SafetyCase{"Sgr", "\x1b[1;96mT\x1b[0m \x1b[38:2:1:2:3m\x1b[m", std::nullopt},
        SafetyCase{"CrBeforeLf", "a\r\nb\r\n", std::nullopt},
        SafetyCase{"CrAtTheVeryEnd", "a\r", std::nullopt},
        SafetyCase{"Osc8WithStTerminator",
                   "\x1b]8;;https://example.net/?q=a%20b\x1b\\AS1\x1b]8;;\x1b\\", std::nullopt},
        SafetyCase{"Osc8WithBelAndParameters", "\x1b]8;id=x;https://e.net/\x07x\x1b]8;;\x07",
                   std::nullopt},
        SafetyCase{"ItermPicture",
                   "\x1b]1337;File=inline=1;width=48;height=24:SUkq/+8=\x07\x1b[0m\n",
                   std::nullopt},
        SafetyCase{"KittyPicture", "\x1b_Ga=T,f=32,s=4,v=4,m=1\x1b\\\x1b_Gm=0;/wAA\x1b\\\x1b[0m\n",
                   std::nullopt},
        SafetyCase{"NonAsciiText", "Zürich “x” ▀▄ \xc2\xa0", std::nullopt},
        SafetyCase{"Joiners", "\u0915\u094d\u200d\u0937", std::nullopt},
        SafetyCase{"Osc8WithNonAsciiUri",
                   "\x1b]8;;https://b\u00fccher.example/\x1b\\x\x1b]8;;\x1b\\", std::nullopt}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// Literals are split after some hex escapes because such an escape takes in every hex digit that
// follows: "\x1bc" would be one escape, not ESC and "c". A refused sequence is reported at its
// ESC, not at the byte that spoils it: ItermWithC1 has its C1 control at byte 13 and still expects
// byte 0. In FirstViolationWins two SGR sequences of four bytes and "ok" fill bytes 0 to 9, so BEL
// at 10 is named and the ESC at 11 is not.
INSTANTIATE_TEST_SUITE_P(
    Refused, OutputSafety,
    ::testing::Values(
        SafetyCase{"LoneEsc", "ok\x1b", "ESC at byte 2"},
        SafetyCase{"FullReset",
                   "x\x1b"
                   "c",
                   "ESC at byte 1"},
        SafetyCase{"WindowTitle", "\x1b]0;TITLE\x07", "ESC at byte 0"},
        SafetyCase{"Clipboard", "\x1b]52;c;aGk=\x1b\\", "ESC at byte 0"},
        SafetyCase{"ClearScreen", "\x1b[2J", "ESC at byte 0"},
        // Pictures are drawn where the text stands: no cursor movement is ours.
        SafetyCase{"CursorMove", "\x1b[5;1H", "ESC at byte 0"},
        SafetyCase{"CursorHome", "\x1b[H", "ESC at byte 0"},
        SafetyCase{"CursorHomeBeforeAPicture", "\x1b[0H\x1b_Gm=0;/wAA\x1b\\", "ESC at byte 0"},
        SafetyCase{"CursorUp", "\x1b[3A", "ESC at byte 0"},
        SafetyCase{"CursorSaved",
                   "\x1b"
                   "7",
                   "ESC at byte 0"},
        SafetyCase{"UnfinishedSgr", "\x1b[31", "ESC at byte 0"},
        SafetyCase{"SgrWithPrivateMarker", "\x1b[?25l", "ESC at byte 0"},
        SafetyCase{"UnterminatedLink", "\x1b]8;;https://e.net/", "ESC at byte 0"},
        SafetyCase{"LinkUriWithControl", "\x1b]8;;a\x1b[2Jb\x1b\\", "ESC at byte 0"},
        SafetyCase{"KittyEndedByBel", "\x1b_Gm=0;AA\x07", "ESC at byte 0"},
        SafetyCase{"ItermWithC1", "\x1b]1337;File=:\xc2\x9b\x07", "ESC at byte 0"},
        SafetyCase{"Bel", "ding\x07", "BEL at byte 4"},
        SafetyCase{"LoneCr", "GOOD\rFORGED\n", "lone CR at byte 4"},
        SafetyCase{"CrBeforeText", "a\r\x1b[0mRED\n", "lone CR at byte 1"},
        SafetyCase{"Backspace", "ab\bc", "control character U+0008 at byte 2"},
        SafetyCase{"Nul", std::string("a\0b", 3), "control character U+0000 at byte 1"},
        SafetyCase{"Del", "a\x7f", "control character U+007F at byte 1"},
        SafetyCase{"EightBitCsi",
                   "a\xc2\x9b"
                   "2J",
                   "C1 control U+009B at byte 1"},
        SafetyCase{"C1Next", "\xc2\x85", "C1 control U+0085 at byte 0"},
        SafetyCase{"RawEightBitCsi",
                   "a\x9b"
                   "2J",
                   "byte outside UTF-8 0x9B at byte 1"},
        SafetyCase{"Latin1Byte", "caf\xe9", "byte outside UTF-8 0xE9 at byte 3"},
        SafetyCase{"LinkUriWithRawSt", "\x1b]8;;https://e.net/\x9c\x1b\\", "ESC at byte 0"},
        SafetyCase{"RightToLeftOverride", "ab\u202e", "spoofing character U+202E at byte 2"},
        SafetyCase{"Isolate", "\u2068", "spoofing character U+2068 at byte 0"},
        SafetyCase{"LineSeparator", "a\u2028", "spoofing character U+2028 at byte 1"},
        SafetyCase{"FirstViolationWins", "\x1b[1mok\x1b[0m\x07\x1b", "BEL at byte 10"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace regscope
