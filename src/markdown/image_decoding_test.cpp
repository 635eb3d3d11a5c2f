#include "markdown/image_decoding.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "markdown/base64.hpp"
#include "support/markdown_test_support.hpp"

namespace regscope {
namespace {

using test_support::deflated;
using test_support::handmade_png;

std::vector<uint8_t> tiny_png() {
  return decode_base64(test_support::TINY_PNG_BASE64).value();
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

// libpng allocates two rows as soon as it has read the header: a PNG may be
// at most a million pixels wide (or high, alike).
TEST(ImageDecoding, RefusesPngsWiderOrHigherThanAMillionPixels) {
  const struct {
    uint32_t width;
    uint32_t height;
  } cases[] = {{1'000'001, 1}, {1, 1'000'001}};
  for (const auto& c : cases) {
    auto refused = decode_image(png_declaring(c.width, c.height));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, "Picture could not be decoded");
    EXPECT_EQ(refused.error().cause, "Invalid IHDR data") << c.width << " x " << c.height;
  }
  // At the limit the header passes; the data (4 x 4) then does not.
  EXPECT_EQ(decode_image(png_declaring(1'000'000, 1)).error().cause, "the picture data ends early");
}

void put_le(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A 24-bit BMP of width x height pixels, all grey, with `missing_bytes` of
// its pixel data cut off the end.
std::vector<uint8_t> bmp(uint32_t width, uint32_t height, size_t missing_bytes = 0) {
  const uint32_t row_bytes = (width * 24 + 31) / 32 * 4;
  std::vector<uint8_t> out = {'B', 'M'};
  put_le(out, 54 + row_bytes * height, 4);
  put_le(out, 0, 4);
  put_le(out, 54, 4);
  put_le(out, 40, 4);
  put_le(out, width, 4);
  put_le(out, height, 4);
  put_le(out, 1, 2);
  put_le(out, 24, 2);
  out.resize(54, 0);
  out.resize(54 + row_bytes * height - missing_bytes, 0x80);
  return out;
}

// A GIF with a global palette of two colours and an image descriptor, but
// `data_bytes` of image data where a real one would need more.
std::vector<uint8_t> gif(uint16_t width, uint16_t height, size_t data_bytes) {
  std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
  put_le(out, width, 2);
  put_le(out, height, 2);
  out.insert(out.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255});  // palette of 2
  out.push_back(0x2c);                                          // image descriptor
  put_le(out, 0, 4);
  put_le(out, width, 2);
  put_le(out, height, 2);
  out.push_back(0);
  out.push_back(2);  // LZW minimum code size
  for (size_t left = data_bytes; left > 0;) {
    const auto block = static_cast<uint8_t>(std::min<size_t>(left, 255));
    out.push_back(block);
    out.insert(out.end(), block, 0);
    left -= block;
  }
  out.insert(out.end(), {0, 0x3b});
  return out;
}

// The start of a baseline JPEG up to its frame header: enough for its
// dimensions, and nothing to decode them from.
std::vector<uint8_t> jpeg_header(uint16_t width, uint16_t height) {
  std::vector<uint8_t> out = {0xff, 0xd8, 0xff, 0xc0, 0, 11, 8};
  out.push_back(static_cast<uint8_t>(height >> 8));
  out.push_back(static_cast<uint8_t>(height));
  out.push_back(static_cast<uint8_t>(width >> 8));
  out.push_back(static_cast<uint8_t>(width));
  out.insert(out.end(), {1, 1, 0x11, 0});
  return out;
}

// Decoders fill the pixels that a file lacks with zeros at full cost, so a
// few bytes that declare a huge picture are refused before decoding: a BMP
// must hold every row, a GIF or JPEG a byte per 4096 pixels.
TEST(ImageDecoding, RefusesFilesTooSmallForThePictureTheyDeclare) {
  const struct {
    const char* name;
    std::vector<uint8_t> file;
    std::string cause;
  } cases[] = {
      {"BMP header alone", bmp(7000, 7000, size_t{7000} * 21000),
       "7000 x 7000 pixels declared in 54 bytes"},
      {"BMP one byte short", bmp(5, 3, 1), "5 x 3 pixels declared in 101 bytes"},
      {"GIF", gif(7000, 7000, 1000), "7000 x 7000 pixels declared in 1036 bytes"},
      {"JPEG header", jpeg_header(7000, 7000), "7000 x 7000 pixels declared in 15 bytes"},
  };
  for (const auto& c : cases) {
    const auto size = picture_size(c.file);
    ASSERT_TRUE(size.ok()) << c.name;
    const auto refused = decode_image(c.file);
    ASSERT_FALSE(refused.ok()) << c.name;
    EXPECT_EQ(refused.error().message, "Picture could not be decoded") << c.name;
    EXPECT_EQ(refused.error().cause, c.cause) << c.name;
  }
  // Whole, they decode.
  const auto whole = decode_image(bmp(5, 3));
  ASSERT_TRUE(whole.ok()) << whole.error().cause;
  EXPECT_EQ(whole.value().rgb, std::vector<uint8_t>(5 * 3 * 3, 0x80));
}

TEST(ImageDecoding, PictureSizeReadsOnlyTheHeader) {
  const struct {
    const char* name;
    std::vector<uint8_t> file;
    uint64_t width;
    uint64_t height;
  } cases[] = {
      {"PNG", png_declaring(4'000'000'000u, 3), 4'000'000'000u, 3},
      {"BMP", bmp(7000, 6000, size_t{7000} * 18000), 7000, 6000},
      {"GIF", gif(300, 200, 1), 300, 200},
      {"JPEG", jpeg_header(640, 480), 640, 480},
  };
  for (const auto& c : cases) {
    const auto size = picture_size(c.file);
    ASSERT_TRUE(size.ok()) << c.name;
    EXPECT_EQ(size.value().width, c.width) << c.name;
    EXPECT_EQ(size.value().height, c.height) << c.name;
  }
  EXPECT_EQ(picture_size(std::vector<uint8_t>{'x'}).error().message,
            "Picture format not recognised");
}

// A JPEG as an encoder writes it, with a picture in it.
std::vector<uint8_t> written_jpeg(int width, int height) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width * height * 3));
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7);
  std::vector<uint8_t> out;
  stbi_write_jpg_to_func(
      [](void* sink, void* data, int size) {
        auto* bytes = static_cast<uint8_t*>(data);
        static_cast<std::vector<uint8_t>*>(sink)->insert(
            static_cast<std::vector<uint8_t>*>(sink)->end(), bytes, bytes + size);
      },
      &out, width, height, 3, rgb.data(), 90);
  return out;
}

// A "define Huffman table" segment holding one table whose sixteen code
// counts are given.
std::vector<uint8_t> huffman_segment(const std::vector<uint8_t>& counts) {
  size_t codes = 0;
  for (uint8_t count : counts) codes += count;
  const size_t length = 2 + 1 + 16 + codes;
  std::vector<uint8_t> out = {0xff, 0xc4, static_cast<uint8_t>(length >> 8),
                              static_cast<uint8_t>(length), 0x00};
  out.insert(out.end(), counts.begin(), counts.end());
  out.resize(out.size() + codes, 0);
  return out;
}

// stb's JPEG reader writes past its table when the counts add up to more
// than 256 codes; such files are refused before stb reads them, wherever
// the table stands, and every picture an encoder writes still decodes.
TEST(ImageDecoding, RefusesHuffmanTablesThatOverflowTheDecoder) {
  const std::vector<uint8_t> overflowing(16, 17);  // 272 codes
  std::vector<uint8_t> at_the_limit(16, 16);       // 256 codes
  const std::vector<uint8_t> start = {0xff, 0xd8};
  const auto jpeg = [&](std::vector<uint8_t> tail) {
    tail.insert(tail.begin(), start.begin(), start.end());
    return tail;
  };
  std::vector<uint8_t> many;
  for (int i = 0; i < 65; ++i) {
    const auto segment = huffman_segment(std::vector<uint8_t>(16, 0));
    many.insert(many.end(), segment.begin(), segment.end());
  }
  std::vector<uint8_t> after_fill = huffman_segment(overflowing);
  after_fill.insert(after_fill.begin(), {0xff, 0xff});
  const struct {
    const char* name;
    std::vector<uint8_t> file;
    std::string cause;
  } refused[] = {
      {"found by fuzzing",
       {0xff, 0xd8, 0xff, 0xc4, 0x00, 0x80, 0x00, 0x1b, 0x0b, 0x58, 0x1b, 0x58, 0xc4, 0x21, 0x58,
        0x00},
       "a Huffman table with more than 256 codes"},
      {"one table", jpeg(huffman_segment(overflowing)), "a Huffman table with more than 256 codes"},
      {"behind fill bytes", jpeg(after_fill), "a Huffman table with more than 256 codes"},
      {"more markers than a picture has", jpeg(many), "more than 64 Huffman table markers"},
  };
  for (const auto& c : refused) {
    const auto size = picture_size(c.file);
    ASSERT_FALSE(size.ok()) << c.name;
    EXPECT_EQ(size.error().cause, c.cause) << c.name;
    const auto image = decode_image(c.file);
    ASSERT_FALSE(image.ok()) << c.name;
    EXPECT_EQ(image.error().cause, c.cause) << c.name;
  }
  // A full table is no overflow; stb judges the rest of the file.
  const auto full = picture_size(jpeg(huffman_segment(at_the_limit)));
  if (!full.ok()) {
    EXPECT_EQ(full.error().cause.find("Huffman"), std::string::npos);
  }
  // The same bytes in a file that is no JPEG are left to the other readers.
  EXPECT_EQ(picture_size(huffman_segment(overflowing)).error().message,
            "Picture format not recognised");

  const auto written = written_jpeg(40, 30);
  const auto image = decode_image(written);
  ASSERT_TRUE(image.ok()) << image.error().cause;
  EXPECT_EQ(image.value().width, 40);
  EXPECT_EQ(image.value().height, 30);
}

TEST(ImageDecoding, RefusesWhatIsNoPicture) {
  const std::string text = "not a picture";
  EXPECT_EQ(decode_image(std::vector<uint8_t>(text.begin(), text.end())).error().message,
            "Picture format not recognised");
  EXPECT_EQ(decode_image({}).error().message, "Picture format not recognised");
}

TEST(ImageDecoding, DecodesImageDataOfExactlyTheDeclaredSize) {
  auto image = decode_image(handmade_png(1, 1, std::string("\0\x10\x20\x30", 4)));
  ASSERT_TRUE(image.ok()) << image.error().cause;
  EXPECT_EQ(image.value().rgb, (std::vector<uint8_t>{0x10, 0x20, 0x30}));
}

// A decompression bomb: one pixel declared, megabytes of image data behind
// it (they deflate to a few kilobytes). Refused, without inflating them.
TEST(ImageDecoding, RefusesImageDataBeyondTheDeclaredSize) {
  const std::vector<uint8_t> bomb = test_support::png_bomb(4 << 20);
  ASSERT_LT(bomb.size(), 8192u);
  auto image = decode_image(bomb);
  ASSERT_FALSE(image.ok());
  EXPECT_EQ(image.error().message, "Picture could not be decoded");
  EXPECT_EQ(image.error().cause, "more image data than the header declares");
}

TEST(ImageDecoding, RefusesImageDataShortOfTheDeclaredSize) {
  // Two rows declared, one given.
  auto image = decode_image(handmade_png(1, 2, std::string("\0\x10\x20\x30", 4)));
  ASSERT_FALSE(image.ok());
  EXPECT_EQ(image.error().message, "Picture could not be decoded");
  const std::vector<uint8_t> whole = tiny_png();
  const std::vector<uint8_t> cut(whole.begin(), whole.begin() + 60);
  EXPECT_EQ(decode_image(cut).error().message, "Picture could not be decoded");
}

// Text and colour profiles are skipped unread, so a compressed one of any
// size costs nothing.
TEST(ImageDecoding, SkipsAncillaryChunksUnread) {
  std::vector<uint8_t> profile = {'x', 0, 0};  // name, terminator, deflate
  const std::vector<uint8_t> zeros = deflated(std::string(8 << 20, '\0'));
  profile.insert(profile.end(), zeros.begin(), zeros.end());
  auto image = decode_image(handmade_png(1, 1, std::string("\0\1\2\3", 4), "iCCP", profile));
  ASSERT_TRUE(image.ok()) << image.error().cause;
  EXPECT_EQ(image.value().rgb, (std::vector<uint8_t>{1, 2, 3}));
}

// PNGs of every colour type, depth and interlacing, written with libpng:
// each decodes to the same 8-bit RGB.
struct WrittenPng {
  const char* name;
  int color_type;
  int bit_depth;
  std::vector<uint8_t> samples;  // the rows, without filter bytes
  std::vector<uint8_t> rgb;      // what decoding must give
  std::vector<png_color> palette = {};
  std::vector<uint8_t> transparency = {};
};

void append_to(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Writes a 2 x 2 picture (or 8 x 8 when interlaced, so that every pass of
// the interlacing holds pixels); false when libpng refused.
bool write_png(const WrittenPng& spec, int size, bool interlaced, std::vector<uint8_t>& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, append_to, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size),
               spec.bit_depth, spec.color_type,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!spec.palette.empty()) {
    png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
  }
  if (!spec.transparency.empty()) {
    png_set_tRNS(png, info, spec.transparency.data(), static_cast<int>(spec.transparency.size()),
                 nullptr);
  }
  png_write_info(png, info);
  const size_t row_bytes = spec.samples.size() / static_cast<size_t>(size);
  std::vector<png_bytep> rows;
  for (int y = 0; y < size; ++y) {
    rows.push_back(const_cast<png_bytep>(spec.samples.data()) + static_cast<size_t>(y) * row_bytes);
  }
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The 2 x 2 samples tiled to 8 x 8 (each quarter one of the four pixels),
// and the RGB likewise.
std::vector<uint8_t> tiled(const std::vector<uint8_t>& two_by_two) {
  const size_t pixel = two_by_two.size() / 4;
  std::vector<uint8_t> out;
  for (size_t y = 0; y < 8; ++y) {
    for (size_t x = 0; x < 8; ++x) {
      const size_t source = (y / 4) * 2 + (x / 4);
      out.insert(out.end(), two_by_two.begin() + static_cast<long>(source * pixel),
                 two_by_two.begin() + static_cast<long>((source + 1) * pixel));
    }
  }
  return out;
}

class WrittenPngs : public ::testing::TestWithParam<WrittenPng> {};

TEST_P(WrittenPngs, DecodeToEightBitRgb) {
  std::vector<uint8_t> file;
  ASSERT_TRUE(write_png(GetParam(), 2, false, file));
  auto image = decode_image(file);
  ASSERT_TRUE(image.ok()) << image.error().cause;
  EXPECT_EQ(image.value().width, 2);
  EXPECT_EQ(image.value().height, 2);
  EXPECT_EQ(image.value().rgb, GetParam().rgb);
}

// The same pictures of whole bytes per pixel, interlaced.
class InterlacedPngs : public ::testing::TestWithParam<WrittenPng> {};

TEST_P(InterlacedPngs, DecodeLikeTheirPlainForm) {
  WrittenPng large = GetParam();
  large.samples = tiled(GetParam().samples);
  std::vector<uint8_t> file;
  ASSERT_TRUE(write_png(large, 8, true, file));
  auto image = decode_image(file);
  ASSERT_TRUE(image.ok()) << image.error().cause;
  EXPECT_EQ(image.value().rgb, tiled(GetParam().rgb));
}

const WrittenPng FORMATS[] = {
    WrittenPng{"Rgb8",
               PNG_COLOR_TYPE_RGB,
               8,
               {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
               {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    WrittenPng{"RgbAlphaDropsTheAlpha",
               PNG_COLOR_TYPE_RGBA,
               8,
               {1, 2, 3, 0, 4, 5, 6, 128, 7, 8, 9, 255, 10, 11, 12, 1},
               {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    WrittenPng{"Rgb16KeepsTheHighByte",
               PNG_COLOR_TYPE_RGB,
               16,
               {0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0,    0xff, 0xff, 0, 1,    0xff,
                0x80, 0x7f, 0x40, 0xc0, 0x20, 0xe0, 0xff, 0xff, 0,    0, 0x7f, 0xff},
               {0x12, 0x56, 0x9a, 0, 0xff, 1, 0x80, 0x40, 0x20, 0xff, 0, 0x7f}},
    WrittenPng{"Gray8",
               PNG_COLOR_TYPE_GRAY,
               8,
               {0, 100, 200, 255},
               {0, 0, 0, 100, 100, 100, 200, 200, 200, 255, 255, 255}},
    WrittenPng{"GrayAlpha8",
               PNG_COLOR_TYPE_GRAY_ALPHA,
               8,
               {0, 9, 100, 9, 200, 9, 255, 9},
               {0, 0, 0, 100, 100, 100, 200, 200, 200, 255, 255, 255}},
    // One bit per pixel, rows padded to a byte: 1 0 / 0 1.
    WrittenPng{"Gray1",
               PNG_COLOR_TYPE_GRAY,
               1,
               {0x80, 0x40},
               {255, 255, 255, 0, 0, 0, 0, 0, 0, 255, 255, 255}},
    WrittenPng{"Palette8WithTransparency",
               PNG_COLOR_TYPE_PALETTE,
               8,
               {0, 1, 1, 0},
               {10, 20, 30, 40, 50, 60, 40, 50, 60, 10, 20, 30},
               {{10, 20, 30}, {40, 50, 60}},
               {0, 255}},
    WrittenPng{"Palette2",
               PNG_COLOR_TYPE_PALETTE,
               2,
               {0x1b, 0xe4},
               // indices 0 1 / 3 2
               {1, 1, 1, 2, 2, 2, 4, 4, 4, 3, 3, 3},
               {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}}},
};

// Those with whole bytes per pixel, which can be tiled bytewise.
std::vector<WrittenPng> whole_byte_formats() {
  std::vector<WrittenPng> out;
  for (const auto& format : FORMATS) {
    if (format.bit_depth >= 8) out.push_back(format);
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Formats, WrittenPngs, ::testing::ValuesIn(FORMATS),
                         [](const auto& case_info) { return std::string(case_info.param.name); });
INSTANTIATE_TEST_SUITE_P(Formats, InterlacedPngs, ::testing::ValuesIn(whole_byte_formats()),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace regscope
