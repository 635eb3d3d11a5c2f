/*
 * Paints each line that does not trim to nothing in the next of five stripes, a counter in the
 * painter carrying the place from one append to the next.
 */
#include "colorize/mtf_stripes.hpp"

#include "colorize/output_estimate.hpp"
#include "style/color_switch.hpp"
#include "text/text.hpp"

namespace regscope {

const std::array<Rgb, 5> MTF_STRIPES = {{
    {91, 207, 250},
    {245, 171, 185},
    {255, 255, 255},
    {245, 171, 185},
    {91, 207, 250},
}};

void StripePainter::append(std::string& out, std::string_view line) {
  if (trim(line).empty()) {
    out += line;
    return;
  }
  // With five lines painted, 5 % 5 is 0, so the sixth starts the cycle again.
  append_styled(out, line, TextStyle::fg(MTF_STRIPES[painted_ % MTF_STRIPES.size()]), settings_);
  ++painted_;
}

std::string testing_only::colorize_mtf(std::string_view text) {
  const StyleSettings& settings = style_settings();
  StripePainter painter(settings);
  return colorize_each_line(
      text, settings, [&](std::string& out, std::string_view line) { painter.append(out, line); });
}

}  // namespace regscope
