#pragma once

// How large a coloured answer will be, so that it is written into one
// buffer allocated once instead of one regrown (and copied) as it fills.

#include <algorithm>
#include <string>
#include <string_view>

#include "style/text_style.hpp"
#include "text/line_feeds.hpp"
#include "text/text.hpp"
#include "text/text_buffer.hpp"

namespace regscope {

// Room for the answer and, on every line, two styled pieces (an opening
// sequence and a reset each) and the rebuilt separator. Lines that need
// more (routing policies, tables) let the buffer grow.
inline size_t colorized_size_estimate(std::string_view text, const StyleSettings& settings) {
  const size_t lines = count_line_feeds(text) + 1;
  return text.size() + lines * (settings.color ? 28 : 2) + 16;
}

// A whole text coloured line by line into one such buffer:
// `append_line(out, line)` writes a line's colouring, and lines are joined
// by "\n" without a final line feed.
template <typename AppendLine>
std::string colorize_each_line(std::string_view text, const StyleSettings& settings,
                               AppendLine append_line) {
  std::string out;
  reserve_text(out, colorized_size_estimate(text, settings));
  bool first = true;
  for_each_line(text, [&](std::string_view line) {
    if (!first) out += '\n';
    first = false;
    append_line(out, line);
  });
  return out;
}

}  // namespace regscope
