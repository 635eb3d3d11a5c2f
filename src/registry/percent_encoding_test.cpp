/*
 * Runs percent_encode over a table of values and expected texts, one test per row;
 * append_percent_encoded is covered through it.
 */
#include "registry/percent_encoding.hpp"

#include <gtest/gtest.h>

#include <string>

namespace regscope {
namespace {

struct EncodingCase {
  // A std::string rather than a character pointer, so that a value can contain a null byte.
  std::string value;
  std::string encoded;
};

class PercentEncode : public testing::TestWithParam<EncodingCase> {};

TEST_P(PercentEncode, KeepsOnlyTheUnreservedSet) {
  EXPECT_EQ(percent_encode(GetParam().value), GetParam().encoded);
}

// The null-byte row passes its length, 3, because the literal would otherwise end at "a". The "é"
// row expects the bytes C3 A9, so the compiler must store literals as UTF-8. "%" is itself
// encoded, to "%25", so encoding a value twice changes it again.
INSTANTIATE_TEST_SUITE_P(
    Values, PercentEncode,
    testing::Values(EncodingCase{"", ""}, EncodingCase{"AS3269", "AS3269"},
                    EncodingCase{"INAS1-RIPE", "INAS1-RIPE"},
                    EncodingCase{"a.b_c~d-e", "a.b_c~d-e"}, EncodingCase{"azAZ09", "azAZ09"},
                    // Each blank of a range.
                    EncodingCase{"151.99.187.0 - 151.99.187.255",
                                 "151.99.187.0%20-%20151.99.187.255"},
                    // Colons and the slash of a prefix.
                    EncodingCase{"2001:630:d0::/48", "2001%3A630%3Ad0%3A%3A%2F48"},
                    EncodingCase{"%+&=?#", "%25%2B%26%3D%3F%23"},
                    // Byte by byte over UTF-8, upper-case hex digits.
                    EncodingCase{"é", "%C3%A9"}, EncodingCase{"\xff\x7f", "%FF%7F"},
                    EncodingCase{std::string("a\0b", 3), "a%00b"},
                    EncodingCase{"\t\x1b", "%09%1B"}));

}  // namespace
}  // namespace regscope
