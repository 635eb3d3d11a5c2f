#pragma once

// IANA's bootstrap registries for RDAP (RFC 9224): JSON files that map
// top-level domains, address blocks and AS number ranges to the base URLs
// of the RDAP services responsible for them.

#include <string>
#include <string_view>
#include <vector>

#include "rdap/rdap_query.hpp"
#include "text/result.hpp"

namespace regscope {

inline constexpr std::string_view DEFAULT_RDAP_BOOTSTRAP = "https://data.iana.org/rdap/";

// One service: the entries it answers for and its base URLs, as listed.
struct BootstrapService {
  std::vector<std::string> entries;
  std::vector<std::string> urls;
};

// Reads a bootstrap file: an object whose "services" member lists
// [entries, URLs] pairs, or for object tags [contacts, tags, URLs]. Entries and URLs that are not
// strings are skipped; anything else out of shape is an error (its cause says what).
Result<std::vector<BootstrapService>> parse_bootstrap(std::string_view json);

// The base URLs of the service for the query, or none: for a domain the
// longest run of its trailing labels that is an entry (so the whole name
// first, then without its first label, down to the top-level domain); for
// an address or prefix the longest entry prefix that covers it; for an AS
// number the narrowest entry range ("64496-64511" or one number) that
// holds it; for an entity the service of the first of its tags that is an
// entry (any case).
std::vector<std::string> find_service(const std::vector<BootstrapService>& services,
                                      const RdapQuery& query);

}  // namespace regscope
