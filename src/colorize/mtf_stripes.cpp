#include "colorize/mtf_stripes.hpp"

#include "colorize/output_estimate.hpp"
#include "style/color_switch.hpp"
#include "text/text.hpp"
#include "text/text_buffer.hpp"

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
  append_styled(out, line, TextStyle::fg(MTF_STRIPES[painted_ % MTF_STRIPES.size()]), settings_);
  ++painted_;
}

std::string colorize_mtf(std::string_view text) {
  const StyleSettings& settings = style_settings();
  std::string out;
  reserve_text(out, colorized_size_estimate(text, settings));
  StripePainter painter(settings);
  bool first = true;
  for_each_line(text, [&](std::string_view line) {
    if (!first) out += '\n';
    first = false;
    painter.append(out, line);
  });
  return out;
}

}  // namespace regscope
