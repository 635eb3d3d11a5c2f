/*
 * Compares the parsed host of the URL, as a whole, with each row's RDAP host; an unparsable URL
 * gives none.
 */
#include "rdap/rir_servers.hpp"

#include "rdap/rdap_url.hpp"

namespace regscope {

std::optional<Rir> rir_of_rdap_url(std::string_view url) {
  const auto parts = parse_url(url);
  if (!parts) return std::nullopt;
  for (const RirRow& row : RIR_TABLE) {
    if (parts->host == row.rdap_host) return row.rir;
  }
  return std::nullopt;
}

}  // namespace regscope
