#include "markdown/image_decoding.hpp"

#include <gtest/gtest.h>

#include "markdown/base64.hpp"
#include "markdown/markdown_test_support.hpp"

namespace regscope {
namespace {

std::vector<uint8_t> tiny_png() {
  return decode_base64(testing::TINY_PNG_BASE64).value();
}

// The PNG with other dimensions written into its header (the checksum no
// longer matches, which the size check must not need).
std::vector<uint8_t> png_declaring(uint32_t width, uint32_t height) {
  std::vector<uint8_t> png = tiny_png();
  for (int i = 0; i < 4; ++i) {
    png[16 + static_cast<size_t>(i)] = static_cast<uint8_t>(width >> (24 - 8 * i));
    png[20 + static_cast<size_t>(i)] = static_cast<uint8_t>(height >> (24 - 8 * i));
  }
  return png;
}

TEST(ImageDecoding, DecodesAPngToRgbRows) {
  auto image = decode_image(tiny_png());
  ASSERT_TRUE(image.ok()) << image.error().cause;
  EXPECT_EQ(image.value().width, 4);
  EXPECT_EQ(image.value().height, 4);
  ASSERT_EQ(image.value().rgb.size(), 4u * 4u * 3u);
  EXPECT_EQ((std::vector<uint8_t>(image.value().rgb.begin(), image.value().rgb.begin() + 3)),
            (std::vector<uint8_t>{255, 0, 0}));
  EXPECT_EQ((std::vector<uint8_t>(image.value().rgb.end() - 3, image.value().rgb.end())),
            (std::vector<uint8_t>{0, 0, 255}));
}

TEST(ImageDecoding, RefusesHugeDeclaredSizesBeforeDecoding) {
  auto huge = decode_image(png_declaring(10000, 10000));
  ASSERT_FALSE(huge.ok());
  EXPECT_EQ(huge.error().message, "Picture too large");
  EXPECT_EQ(huge.error().cause, "10000 x 10000 pixels");

  // Just over the limit, and not over it.
  EXPECT_EQ(decode_image(png_declaring(7072, 7072)).error().message, "Picture too large");
  auto at_limit = decode_image(png_declaring(7071, 7071));
  ASSERT_FALSE(at_limit.ok());  // the data is 4 x 4, so decoding itself fails
  EXPECT_EQ(at_limit.error().message, "Picture could not be decoded");
}

TEST(ImageDecoding, RefusesWhatIsNoPicture) {
  const std::string text = "not a picture";
  EXPECT_EQ(decode_image(std::vector<uint8_t>(text.begin(), text.end())).error().message,
            "Picture format not recognised");
  EXPECT_EQ(decode_image({}).error().message, "Picture format not recognised");
}

}  // namespace
}  // namespace regscope
