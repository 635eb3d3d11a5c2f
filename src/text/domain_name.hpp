#pragma once

// Whether a query names a domain: what decides the roads and servers that
// serve it (RDAP may stand in for a domain's WHOIS; RADB, a routing
// registry, holds no domains).

#include <string_view>

namespace regscope {

// A name of letters, digits, hyphens and underscores in two labels or
// more, the last with a letter (so neither an address nor an AS number);
// one final dot allowed. Not a range, a handle or a text with flags.
bool is_domain_name(std::string_view query);

// The last label of a domain name, without a final dot.
std::string_view top_level_domain(std::string_view name);

}  // namespace regscope
