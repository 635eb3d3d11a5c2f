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

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // three bytes per pixel, rows top to bottom
};

Result<DecodedImage> decode_image(std::span<const uint8_t> bytes);

}  // namespace regscope
