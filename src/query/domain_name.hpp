#pragma once

// Domain names: whether a text is one, which decides the roads and servers
// that serve a query (RDAP may stand in for a domain's WHOIS; RADB, a
// routing registry, holds no domains), and its top-level domain, found the
// same way for a query, a name in an answer and a host.

#include <string_view>

namespace regscope {

// A name of letters, digits, hyphens and underscores in two labels or
// more, the last with a letter (so neither an address nor an AS number);
// one final dot allowed. Not a range, a handle or a text with flags.
bool is_domain_name(std::string_view query);

// The last label of a name, without a final dot (the whole name when it
// has one label), in its letter case.
std::string_view top_level_domain(std::string_view name);

}  // namespace regscope
