/*
 * Checks the decoder from both sides: published vectors and hand-worked bytes must decode exactly,
 * and malformed or non-canonical text must be refused with the expected cause. Two parameterised
 * suites run one test body over a table of cases each; a separate test covers binary output.
 */
#include "markdown/base64.hpp"

#include <gtest/gtest.h>

#include <string>

namespace regscope {
namespace {

// Lets decoded bytes be compared with the C strings of the vectors, which works only for output
// without zero bytes.
std::string as_text(const std::vector<uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

struct Base64Vector {
  const char* encoded;
  const char* decoded;
};

class Base64Decoding : public ::testing::TestWithParam<Base64Vector> {};

// RFC 4648, section 10.
INSTANTIATE_TEST_SUITE_P(Rfc4648, Base64Decoding,
                         ::testing::Values(Base64Vector{"", ""}, Base64Vector{"Zg==", "f"},
                                           Base64Vector{"Zm8=", "fo"}, Base64Vector{"Zm9v", "foo"},
                                           Base64Vector{"Zm9vYg==", "foob"},
                                           Base64Vector{"Zm9vYmE=", "fooba"},
                                           Base64Vector{"Zm9vYmFy", "foobar"}));

// The vectors end in two pads, one pad and none; the empty string must succeed with no bytes.
TEST_P(Base64Decoding, DecodesTheStandardVectors) {
  auto decoded = decode_base64(GetParam().encoded);
  ASSERT_TRUE(decoded.ok()) << GetParam().encoded << ": " << decoded.error().cause;
  EXPECT_EQ(as_text(decoded.value()), GetParam().decoded);
}

// "+/+/" is 62, 63, 62, 63, whose 24 bits regroup as fb ff bf. "AP8A" is 0, 15, 60, 0 and gives
// zero bytes, so both are compared as vectors.
TEST(Base64Decoding, UsesTheWholeStandardAlphabet) {
  auto decoded = decode_base64("+/+/");
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(decoded.value(), (std::vector<uint8_t>{0xfb, 0xff, 0xbf}));
  auto binary = decode_base64("AP8A");
  ASSERT_TRUE(binary.ok());
  EXPECT_EQ(binary.value(), (std::vector<uint8_t>{0x00, 0xff, 0x00}));
}

struct Base64Reject {
  const char* name;
  const char* encoded;
  // The exact cause shows which check refused the input, not merely that one did.
  const char* cause;
};

class Base64Rejects : public ::testing::TestWithParam<Base64Reject> {};

TEST_P(Base64Rejects, RefusesAnythingButTheCanonicalSpelling) {
  auto decoded = decode_base64(GetParam().encoded);
  ASSERT_FALSE(decoded.ok()) << GetParam().encoded;
  EXPECT_EQ(decoded.error().message, "Invalid Base64 data");
  EXPECT_EQ(decoded.error().cause, GetParam().cause);
}

// The causes depend on the order of the checks: "Zm9v YmFy" is nine characters long and fails on
// length before its space is seen, while "Zm9 " passes that check and fails at offset 3. At most
// two pads are cut off, so "Z===" still has a '=' at offset 1. In "Zm9=" the last character is 61,
// whose two low bits are 01, not zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, Base64Rejects,
    ::testing::Values(
        Base64Reject{"MissingPadding", "Zg", "length 2 is not a multiple of 4"},
        Base64Reject{"MissingOnePad", "Zm8", "length 3 is not a multiple of 4"},
        Base64Reject{"OneCharacter", "Z", "length 1 is not a multiple of 4"},
        Base64Reject{"Space", "Zm9v YmFy", "length 9 is not a multiple of 4"},
        Base64Reject{"SpaceInGroup", "Zm9 ", "invalid character at offset 3"},
        Base64Reject{"LineBreak", "Zm9v\nYmE=", "length 9 is not a multiple of 4"},
        Base64Reject{"LineBreakInGroup", "Zm\n=", "invalid character at offset 2"},
        Base64Reject{"UrlSafeAlphabet", "-_-_", "invalid character at offset 0"},
        Base64Reject{"PaddingInTheMiddle", "Zg==Zg==", "invalid character at offset 2"},
        Base64Reject{"PaddingThenData", "Zm=v", "invalid character at offset 2"},
        Base64Reject{"ThreePads", "Z===", "invalid character at offset 1"},
        Base64Reject{"OnlyPadding", "====", "invalid character at offset 0"},
        Base64Reject{"NonZeroTrailingBitsBeforeTwoPads", "Zh==", "non-zero trailing bits"},
        Base64Reject{"NonZeroTrailingBitsBeforeOnePad", "Zm9=", "non-zero trailing bits"},
        Base64Reject{"NonAscii", "Zm\xc3\xa9", "invalid character at offset 2"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace regscope
