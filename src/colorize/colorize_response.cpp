#include "colorize/colorize_response.hpp"

#include <vector>

#include "colorize/bgp_table.hpp"
#include "colorize/colorize_lines.hpp"
#include "colorize/mtf_stripes.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

// The first two lines: all that table detection looks at.
std::vector<std::string_view> first_two_lines(std::string_view text) {
  const size_t first_end = text.find('\n');
  if (first_end == std::string_view::npos) return split_lines(text);
  const size_t second_end = text.find('\n', first_end + 1);
  return split_lines(
      text.substr(0, second_end == std::string_view::npos ? text.size() : second_end + 1));
}

}  // namespace

std::string colorize_response(std::string_view text, ColorScheme scheme) {
  if (scheme == ColorScheme::Mtf) return colorize_mtf(text);
  // Any server's answer may be a table; only its first line tells.
  if (looks_like_bgp_table(first_two_lines(text))) return render_bgp_table(text);
  return colorize_lines(text);
}

}  // namespace regscope
