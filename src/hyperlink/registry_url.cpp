#include "hyperlink/registry_url.hpp"

#include "hyperlink/percent_encoding.hpp"
#include "hyperlink/registry_hosts.hpp"

namespace regscope {
namespace {

struct QueryPage {
  Rir rir;
  std::string_view path;
  std::string_view key;
};

constexpr QueryPage QUERY_PAGES[] = {
    {Rir::Ripe, "/db-web-ui/query", "searchtext"},
    {Rir::Arin, "/rdap/", "query"},
    {Rir::Apnic, "/apnic-bin/whois.pl", "searchtext"},
    {Rir::Lacnic, "/home", "searchtext"},
    {Rir::Afrinic, "/whois", "searchtext"},
};

const QueryPage& query_page(Rir rir) {
  for (const auto& page : QUERY_PAGES) {
    if (page.rir == rir) return page;
  }
  return QUERY_PAGES[0];  // unreachable: every registry has a row
}

}  // namespace

std::string registry_query_prefix(Rir rir) {
  const auto& page = query_page(rir);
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
