/*
 * Checks the line-by-line decoding to UTF-8: which lines are converted, what the bytes become in a
 * given character set, and how an unknown set is reported. Expected texts are spelled as bytes, so
 * the encoding of this source file plays no part.
 */
#include "text/charset.hpp"

#include <gtest/gtest.h>

#include <string>

namespace regscope {
namespace {

TEST(DecodeNonUtf8Lines, OnlyTheLinesThatAreNotUtf8AreDecoded) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* charset;
    std::string text;
  };
  // In the truncated case "\xc3" is followed by a line feed, so its line is not valid UTF-8 and is
  // decoded as one character, while the same byte in the next line begins a valid pair and stays.
  const Case cases[] = {
      {"UTF-8 stays", "a\r\n\xc3\xa9\n\n", "windows-1252", "a\r\n\xc3\xa9\n\n"},
      {"one Latin-1 line among UTF-8 lines", "caf\xc3\xa9\nJos\xe9\r\n\xe2\x82\xac\n",
       "windows-1252", "caf\xc3\xa9\nJos\xc3\xa9\r\n\xe2\x82\xac\n"},
      {"final line without a line feed", "a\n\xe4", "windows-1252", "a\n\xc3\xa4"},
      {"a lone carriage return stays where it is", "\xe9\r", "windows-1252", "\xc3\xa9\r"},
      {"0x80 to 0x9F where Windows-1252 defines them", "\x80\x8a\x9f\n", "windows-1252",
       "\xe2\x82\xac\xc5\xa0\xc5\xb8\n"},
      {"C1 controls where it does not, for the neutraliser", "\x81\x8d\x90\x9d\n", "windows-1252",
       "\xc2\x81\xc2\x8d\xc2\x90\xc2\x9d\n"},
      {"a truncated UTF-8 sequence makes its line single-byte", "\xc3\n\xc3\xa9\n", "windows-1252",
       "\xc3\x83\n\xc3\xa9\n"},
      {"Turkish letters in Windows-1254", "\xfe\xfd\xde\xd0\xf0\xdd\n", "windows-1254",
       "\xc5\x9f\xc4\xb1\xc5\x9e\xc4\x9e\xc4\x9f\xc4\xb0\n"},
      {"the same bytes in Windows-1252", "\xfe\xfd\xde\xd0\xf0\xdd\n", "windows-1252",
       "\xc3\xbe\xc3\xbd\xc3\x9e\xc3\x90\xc3\xb0\xc3\x9d\n"},
      {"empty", "", "windows-1252", ""},
  };
  for (const auto& c : cases) {
    auto text = decode_non_utf8_lines(c.bytes, c.charset);
    ASSERT_TRUE(text.ok()) << c.name;
    EXPECT_EQ(text.value(), c.text) << c.name;
  }
}

TEST(DecodeNonUtf8Lines, ALineLongerThanTheConversionBuffers) {
  // Each of the 100000 bytes becomes two, so the 4096-byte output buffer fills many times and the
  // conversion must resume without losing or repeating a character.
  const std::string bytes = std::string(100000, '\xe9') + "\n";
  std::string expected;
  for (int i = 0; i < 100000; ++i) expected += "\xc3\xa9";
  expected += "\n";
  auto text = decode_non_utf8_lines(bytes, "windows-1252");
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(text.value(), expected);
}

TEST(DecodeNonUtf8Lines, AnUnknownCharacterSetIsAnError) {
  auto text = decode_non_utf8_lines("\xe9", "no-such-charset");
  ASSERT_FALSE(text.ok());
  // The converter is opened before the lines are read, so this error does not depend on their
  // content.
  EXPECT_EQ(text.error().message, "no converter for no-such-charset: U_FILE_ACCESS_ERROR");
}

}  // namespace
}  // namespace regscope
