#include "protocol/server_charsets.hpp"

#include <algorithm>

namespace regscope {
namespace {

char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_host(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

}  // namespace

std::string_view answer_charset(std::string_view host) {
  if (!host.empty() && host.back() == '.') host.remove_suffix(1);
  for (const auto& row : SERVER_CHARSETS) {
    if (same_host(host, row.host)) return row.charset;
  }
  return DEFAULT_ANSWER_CHARSET;
}

}  // namespace regscope
