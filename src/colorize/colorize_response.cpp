#include "colorize/colorize_response.hpp"

#include "colorize/bgp_table.hpp"
#include "colorize/colorize_lines.hpp"
#include "colorize/mtf_stripes.hpp"
#include "text/text.hpp"

namespace regscope {

std::string colorize_response(std::string_view text, ColorScheme scheme) {
  if (scheme == ColorScheme::Mtf) return colorize_mtf(text);
  // Any server's answer may be a table; only its first line tells.
  if (looks_like_bgp_table(split_lines(text))) return render_bgp_table(text);
  return colorize_lines(text);
}

}  // namespace regscope
