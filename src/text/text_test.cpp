#include "text/text.hpp"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

namespace regscope {
namespace {

TEST(Trim, RemovesUnicodeWhiteSpaceAtBothEnds) {
  EXPECT_EQ(trim("  a b \t\r\n"), "a b");
  EXPECT_EQ(trim("\u00a0\u3000x\u2028\u0085"), "x");
  EXPECT_EQ(trim(" \u200b "), "\u200b");  // zero width space is not White_Space
  EXPECT_EQ(trim("   "), "");
  EXPECT_EQ(trim(""), "");
  EXPECT_EQ(trim_start("  a  "), "a  ");
  EXPECT_EQ(trim_end("  a  "), "  a");
}

TEST(Trim, LeavesIllFormedBytesAlone) {
  EXPECT_EQ(trim(" \xff "), "\xff");
  EXPECT_EQ(trim("\xc2"), "\xc2");
}

TEST(CaseMapping, UsesFullUnicodeMappings) {
  EXPECT_EQ(to_upper("as42424"), "AS42424");
  EXPECT_EQ(to_upper("straße"), "STRASSE");
  EXPECT_EQ(to_lower("ÉCOLE No Match"), "école no match");
  EXPECT_EQ(to_lower("İ"), "i\u0307");
  EXPECT_EQ(to_upper(""), "");
}

TEST(SplitLines, FollowsTheLineConvention) {
  using Lines = std::vector<std::string_view>;
  EXPECT_EQ(split_lines(""), Lines{});
  EXPECT_EQ(split_lines("a"), Lines{"a"});
  EXPECT_EQ(split_lines("a\n"), Lines{"a"});
  EXPECT_EQ(split_lines("a\r\nb\r\n"), (Lines{"a", "b"}));
  EXPECT_EQ(split_lines("a\n\nb"), (Lines{"a", "", "b"}));
  EXPECT_EQ(split_lines("a\rb\n"), Lines{"a\rb"});
  EXPECT_EQ(split_lines("\n"), Lines{""});
  EXPECT_EQ(split_lines("\r\n\r\n"), (Lines{"", ""}));
}

TEST(SplitWhitespace, SplitsAtUnicodeRuns) {
  using Pieces = std::vector<std::string_view>;
  EXPECT_EQ(split_whitespace("refer:   whois.ripe.net  x"),
            (Pieces{"refer:", "whois.ripe.net", "x"}));
  EXPECT_EQ(split_whitespace("a\u00a0b\u3000c"), (Pieces{"a", "b", "c"}));
  EXPECT_EQ(split_whitespace("  "), Pieces{});
}

TEST(Utf8, AcceptsWellFormedRejectsTheRest) {
  EXPECT_TRUE(is_valid_utf8(""));
  EXPECT_TRUE(is_valid_utf8("plain"));
  EXPECT_TRUE(is_valid_utf8("é€𝄞"));
  EXPECT_FALSE(is_valid_utf8("\xe9"));              // Latin-1 e acute
  EXPECT_FALSE(is_valid_utf8("\xc0\xaf"));          // overlong
  EXPECT_FALSE(is_valid_utf8("\xed\xa0\x80"));      // surrogate
  EXPECT_FALSE(is_valid_utf8("\xf4\x90\x80\x80"));  // past U+10FFFF
  EXPECT_FALSE(is_valid_utf8("ab\xe2\x82"));        // truncated
}

TEST(WhiteSpace, MatchesIcuForEveryCodePoint) {
  for (char32_t c = 0; c <= 0x10ffff; ++c) {
    ASSERT_EQ(is_unicode_white_space(c), u_isUWhiteSpace(static_cast<UChar32>(c)) != 0)
        << static_cast<uint32_t>(c);
  }
}

}  // namespace
}  // namespace regscope
