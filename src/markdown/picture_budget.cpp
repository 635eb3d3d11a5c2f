#include "markdown/picture_budget.hpp"

#include <string>

namespace regscope {

bool PictureBudget::take_picture() {
  if (pictures_ == 0) return false;
  --pictures_;
  return true;
}

Result<void> PictureBudget::take_pixels(uint64_t width, uint64_t height) {
  // Each side fits in 32 bits, so the product cannot overflow.
  if (width > UINT32_MAX || height > UINT32_MAX || width * height > pixels_) {
    return Error{"Picture budget spent", std::to_string(width) + " x " + std::to_string(height) +
                                             " pixels, " + std::to_string(pixels_) + " left"};
  }
  pixels_ -= width * height;
  return {};
}

}  // namespace regscope
