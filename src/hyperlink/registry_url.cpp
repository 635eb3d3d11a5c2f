#include "hyperlink/registry_url.hpp"

#include "hyperlink/percent_encoding.hpp"

namespace regscope {

std::string registry_query_prefix(Rir rir) {
  const RirRow& row = rir_row(rir);
  std::string prefix = "https://";
  prefix += row.web_host;
  prefix += row.query_path;
  prefix += '?';
  prefix += row.query_key;
  prefix += '=';
  return prefix;
}

std::string registry_url(Rir rir, std::string_view value) {
  return registry_query_prefix(rir) + percent_encode(value);
}

}  // namespace regscope
