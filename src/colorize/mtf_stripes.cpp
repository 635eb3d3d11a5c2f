#include "colorize/mtf_stripes.hpp"

#include <vector>

#include "text/text.hpp"

namespace regscope {

const std::array<Rgb, 5> MTF_STRIPES = {{
    {91, 207, 250},
    {245, 171, 185},
    {255, 255, 255},
    {245, 171, 185},
    {91, 207, 250},
}};

std::string colorize_mtf(std::string_view text) {
  std::vector<std::string> out;
  size_t painted = 0;
  for (std::string_view line : split_lines(text)) {
    if (trim(line).empty()) {
      out.emplace_back(line);
      continue;
    }
    out.push_back(styled(line, TextStyle::fg(MTF_STRIPES[painted % MTF_STRIPES.size()])));
    ++painted;
  }
  return join(out, "\n");
}

}  // namespace regscope
