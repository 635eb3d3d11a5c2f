#pragma once

// Turns the bytes of a picture file into pixels. The format is recognised
// from the content (PNG, JPEG, GIF, BMP).

#include <cstdint>
#include <span>
#include <vector>

#include "text/result.hpp"

namespace regscope {

// Pictures whose header declares more pixels than this are refused before
// any decoding, so a few hostile bytes cannot make us claim gigabytes.
// Decoding then allocates at most a small multiple of what the header
// declares: PNG image data that would inflate beyond the declared rows is
// refused without being inflated, and a PNG may be at most a million pixels
// wide or high.
inline constexpr uint64_t MAX_IMAGE_PIXELS = 50'000'000;

// A JPEG or GIF file holds at least one byte per this many pixels it
// declares: beyond GIF's compression of a single colour (LZW codes of 12
// bits for runs of up to 4096 pixels), and far beyond JPEG's. A file that
// declares more holds no real picture, and its decoder would fill the
// missing pixels in at full cost. BMP, uncompressed, must hold every row.
inline constexpr uint64_t MAX_PIXELS_PER_BYTE = 4096;

struct PictureSize {
  uint64_t width = 0;
  uint64_t height = 0;
};

// The dimensions the picture's header declares, read without decoding or
// allocating for the pixels. Fails when the format is not recognised.
Result<PictureSize> picture_size(std::span<const uint8_t> bytes);

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // three bytes per pixel, rows top to bottom
};

// Fails when the picture cannot be decoded, is too large (see above) or
// memory runs out.
Result<DecodedImage> decode_image(std::span<const uint8_t> bytes);

}  // namespace regscope
