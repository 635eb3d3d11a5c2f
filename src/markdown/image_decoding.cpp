#include "markdown/image_decoding.hpp"

#include <climits>
#include <memory>
#include <string>

// Only the formats a server is likely to embed; fewer decoders, less to
// attack. No file access either: we hand stb the bytes ourselves.
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace regscope {

Result<DecodedImage> decode_image(std::span<const uint8_t> bytes) {
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    return Error{"Picture too large", std::to_string(bytes.size()) + " bytes"};
  }
  const auto length = static_cast<int>(bytes.size());
  int width = 0;
  int height = 0;
  int channels = 0;
  if (stbi_info_from_memory(bytes.data(), length, &width, &height, &channels) == 0) {
    return Error{"Picture format not recognised", stbi_failure_reason()};
  }
  const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  if (width <= 0 || height <= 0 || pixels > MAX_IMAGE_PIXELS) {
    return Error{"Picture too large",
                 std::to_string(width) + " x " + std::to_string(height) + " pixels"};
  }
  constexpr int kRgb = 3;
  std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels_data(
      stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, kRgb),
      &stbi_image_free);
  if (!pixels_data) return Error{"Picture could not be decoded", stbi_failure_reason()};
  DecodedImage image;
  image.width = width;
  image.height = height;
  image.rgb.assign(pixels_data.get(), pixels_data.get() + static_cast<size_t>(width) *
                                                              static_cast<size_t>(height) * kRgb);
  return image;
}

}  // namespace regscope
