#include "hyperlink/registry_url.hpp"

#include "hyperlink/percent_encoding.hpp"
#include "hyperlink/registry_hosts.hpp"

namespace regscope {

std::string registry_query_prefix(Rir rir) {
  const QueryPage page = rir_query_page(rir);
  std::string prefix = "https://";
  prefix += registry_hosts(rir).web_host;
  prefix += page.path;
  prefix += '?';
  prefix += page.key;
  prefix += '=';
  return prefix;
}

std::string registry_url(Rir rir, std::string_view value) {
  return registry_query_prefix(rir) + percent_encode(value);
}

}  // namespace regscope
