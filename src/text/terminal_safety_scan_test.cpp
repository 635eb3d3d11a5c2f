// The quick scan that lets the pipeline skip neutralising must never let
// through a text that neutralising would change. Checked against
// neutralize_controls itself, for every byte and every two-byte sequence at
// the edges of the scan's blocks.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/terminal_safety.hpp"

namespace regscope {
namespace {

void expect_scan_agrees(const std::string& text) {
  if (neutralize_controls(text) != text) {
    EXPECT_TRUE(may_need_neutralizing(text)) << ::testing::PrintToString(text);
  }
}

TEST(MayNeedNeutralizing, NeverMissesWhatNeutralizingChanges) {
  const std::string filler(200, 'x');
  for (const size_t at :
       {size_t{0}, size_t{62}, size_t{63}, size_t{64}, size_t{127}, size_t{199}}) {
    for (int first = 0; first < 256; ++first) {
      std::string one = filler;
      one[at] = static_cast<char>(first);
      expect_scan_agrees(one);
      expect_scan_agrees(one.substr(0, at + 1));
      for (const int second : {0x0a, 0x0d, 0x1b, 0x5b, 0x80, 0x9b, 0x9f, 0xa0, 0xc2}) {
        std::string two = one;
        if (at + 1 < two.size()) two[at + 1] = static_cast<char>(second);
        expect_scan_agrees(two);
      }
    }
  }
}

// Multi-byte characters, well-formed or not, that start in one block of
// the scan and end in the next.
TEST(MayNeedNeutralizing, NeverMissesCharactersAcrossBlocks) {
  const std::string filler(200, 'x');
  const std::string characters[] = {
      "\u00e9",   "\u65e5",       "\U0001F600", "\u202e",       "\u2066",
      "\u2029",   "\u200d",       "\xc2\x9b",   "\x9b",         "\xe2\x80",
      "\xf0\x9f", "\xed\xa0\x80", "\xc0\xaf",   "\xe2\x80\xae", "\xf4\x90\x80\x80",
  };
  for (size_t at = 58; at <= 66; ++at) {
    for (const std::string& character : characters) {
      std::string text = filler;
      text.replace(at, character.size(), character);
      expect_scan_agrees(text);
      expect_scan_agrees(text.substr(0, at + character.size()));
      expect_scan_agrees(text.substr(0, at + 1));
    }
  }
}

// Texts made of pieces of well-formed text in several scripts and of the
// bytes and characters that neutralising changes, in a fixed pseudo-random
// order: the scan flags every text that neutralising changes, and passes
// every text made of well-formed pieces only.
TEST(MayNeedNeutralizing, AgreesOnMixedTexts) {
  const std::string pieces[] = {
      "x",
      "\t",
      "\n",
      "\r\n",
      "\xc3\xa9",
      "\xd0\x96",
      "\xe6\x97\xa5",
      "\xe1\xba\xa1",
      "\xe2\x80\x94",
      "\xc2\xa0",
      "\xf0\x9f\x98\x80",
      "\xf3\xa0\x80\x81",
      "\xc2\x9b",
      "\x9b",
      "\xe2\x80\xae",
      "\xe2\x81\xa6",
      "\xed\xa0\x80",
      "\xe0\x80\xaf",
      "\xf4\x90\x80\x80",
      "\xd0",
      "\x80",
      "\x1b[1m",
      "\r",
      "\x7f",
  };
  constexpr size_t WELL_FORMED = 12;  // the first pieces, which neutralising leaves alone
  std::mt19937 random(2026);
  for (int round = 0; round < 20000; ++round) {
    const bool clean = round % 2 == 0;
    std::uniform_int_distribution<size_t> piece(0, clean ? WELL_FORMED - 1 : std::size(pieces) - 1);
    std::string text;
    const size_t count = std::uniform_int_distribution<size_t>(0, 120)(random);
    for (size_t i = 0; i < count; ++i) text += pieces[piece(random)];
    expect_scan_agrees(text);
    if (clean) {
      EXPECT_FALSE(may_need_neutralizing(text)) << ::testing::PrintToString(text);
    }
  }
}

TEST(MayNeedNeutralizing, PassesPlainAnswers) {
  EXPECT_FALSE(may_need_neutralizing(""));
  EXPECT_FALSE(
      may_need_neutralizing("inetnum:\t192.0.2.0 - 192.0.2.255\r\nnetname: \u00e9t\u00e9\n"));
  EXPECT_FALSE(may_need_neutralizing(std::string(1000, 'a') + "\r\n"));
  EXPECT_TRUE(may_need_neutralizing(std::string(1000, 'a') + "\x1b[31m"));
  EXPECT_TRUE(may_need_neutralizing("a\rb"));
  EXPECT_TRUE(may_need_neutralizing("a\r"));
  EXPECT_TRUE(may_need_neutralizing("\xc2\x9b"));
  EXPECT_FALSE(may_need_neutralizing(std::string(63, 'a') + "\u65e5\u672c\u00e9\U0001F600"));
  EXPECT_TRUE(may_need_neutralizing(std::string(63, 'a') + "\u65e5\x9b"));
  EXPECT_TRUE(may_need_neutralizing(std::string(62, 'a') + "\u202e"));
}

}  // namespace
}  // namespace regscope
