#pragma once

// How large a coloured answer will be, so that it is written into one
// buffer allocated once instead of one regrown (and copied) as it fills.

#include <algorithm>
#include <string_view>

#include "style/text_style.hpp"

namespace regscope {

// Room for the answer and, on every line, two styled pieces (an opening
// sequence and a reset each) and the rebuilt separator. Lines that need
// more (routing policies, tables) let the buffer grow.
inline size_t colorized_size_estimate(std::string_view text, const StyleSettings& settings) {
  const auto lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  return text.size() + lines * (settings.color ? 28 : 2) + 16;
}

}  // namespace regscope
