/*
 * Finds a host's charset by linear search of a constant table.
 */
#include "protocol/server_charsets.hpp"

#include "text/ascii.hpp"

namespace regscope {

std::string_view answer_charset(std::string_view host) {
  // back() needs a non-empty view, hence the order.
  if (!host.empty() && host.back() == '.') host.remove_suffix(1);
  for (const auto& row : SERVER_CHARSETS) {
    if (equals_ignoring_ascii_case(host, row.host)) return row.charset;
  }
  return DEFAULT_ANSWER_CHARSET;
}

}  // namespace regscope
