/*
 * Tests the pattern rewriting on its text and on its effect. The class test compares what the
 * compiled patterns match with ICU's character properties, an independent source; the others check
 * the rewritten text, the default matching mode, the errors and the cache.
 */
#include "text/regex.hpp"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace regscope {
namespace {

// Encodes one code point, which takes at most four bytes. U8_APPEND sets the error flag when it
// cannot write one.
std::string utf8(char32_t c) {
  char buffer[4];
  int32_t length = 0;
  UBool error = false;
  U8_APPEND(buffer, length, 4, static_cast<UChar32>(c), error);
  EXPECT_FALSE(error);
  return std::string(buffer, static_cast<size_t>(length));
}

// Every code point outside the surrogates, to compare with ICU's view.
TEST(UnicodeClasses, MatchTheWhiteSpaceAndDigitProperties) {
  const RE2& space = constant_regex("^\\s$");
  const RE2& not_space = constant_regex("^\\S$");
  const RE2& digit = constant_regex("^\\d$");
  const RE2& not_digit = constant_regex("^\\D$");
  // Covers the rewriting inside brackets, where the items join the "x" already there.
  const RE2& in_class = constant_regex("^[\\sx]$");
  // Goes one by one up to U+3100, past the last white space at U+3000, then in steps of 7, which
  // still lands in every run of ten digits.
  for (char32_t c = 0; c <= 0x10ffff; c += (c < 0x3100 ? 1 : 7)) {
    // Surrogates have no UTF-8 form.
    if (c >= 0xd800 && c <= 0xdfff) continue;
    const std::string text = utf8(c);
    const bool is_space = u_isUWhiteSpace(static_cast<UChar32>(c)) != 0;
    const bool is_digit = u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER;
    ASSERT_EQ(RE2::FullMatch(text, space), is_space) << static_cast<uint32_t>(c);
    ASSERT_EQ(RE2::FullMatch(text, not_space), !is_space) << static_cast<uint32_t>(c);
    ASSERT_EQ(RE2::FullMatch(text, digit), is_digit) << static_cast<uint32_t>(c);
    ASSERT_EQ(RE2::FullMatch(text, not_digit), !is_digit) << static_cast<uint32_t>(c);
    ASSERT_EQ(RE2::FullMatch(text, in_class), is_space || c == 'x') << static_cast<uint32_t>(c);
  }
}

TEST(UnicodePattern, RewritesOnlyTheFourClasses) {
  // The pattern ends in an escaped backslash and a plain "s", which must not be read as the class.
  EXPECT_EQ(unicode_pattern("a\\.b\\\\s").value(), "a\\.b\\\\s");
  EXPECT_EQ(unicode_pattern("\\d+").value(), "\\p{Nd}+");
  EXPECT_EQ(unicode_pattern("[]\\d]").value(), "[]\\p{Nd}]");
  EXPECT_FALSE(unicode_pattern("[\\S]").ok());
  EXPECT_FALSE(unicode_pattern("[^a\\D]").ok());
}

TEST(CompileRegex, DefaultModeAndErrors) {
  auto dot = compile_regex("^a.b$");
  ASSERT_TRUE(dot.ok());
  // "." does not match the line feed, but below it takes the two bytes of "é" as one character.
  EXPECT_FALSE(RE2::PartialMatch("a\nb", *dot.value()));
  EXPECT_TRUE(RE2::PartialMatch("a\u00e9b", *dot.value()));
  auto multi = compile_regex("(?m)^b$");
  ASSERT_TRUE(multi.ok());
  EXPECT_TRUE(RE2::PartialMatch("a\nb\nc", *multi.value()));
  EXPECT_FALSE(compile_regex("(unclosed").ok());
}

TEST(ConstantRegex, CompiledOncePerPattern) {
  // Equal addresses show that the second call was served from the cache.
  EXPECT_EQ(&constant_regex("^x+$"), &constant_regex("^x+$"));
}

}  // namespace
}  // namespace regscope
