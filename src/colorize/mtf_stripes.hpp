#pragma once

// The hidden flag scheme: every non-blank line painted whole, in a cycle of
// five 24-bit stripe colours.

#include <array>
#include <string>
#include <string_view>

#include "style/text_style.hpp"

namespace regscope {

extern const std::array<Rgb, 5> MTF_STRIPES;

namespace testing_only {

// Non-blank lines take the stripes in turn (blank lines are passed on and
// do not advance the cycle); lines joined by "\n" without a final line feed.
// Without 24-bit output the stripes fall back to the nearest of the sixteen
// colours. Only tests call it: the program feeds a StripePainter through
// ResponseColorizer.
std::string colorize_mtf(std::string_view text);

}  // namespace testing_only

// Paints the lines of one answer one after another, the cycle going on
// from line to line.
class StripePainter {
 public:
  explicit StripePainter(const StyleSettings& settings) : settings_(settings) {}
  void append(std::string& out, std::string_view line);

 private:
  const StyleSettings& settings_;
  size_t painted_ = 0;
};

}  // namespace regscope
