#pragma once

// The fields of one WHOIS answer, found through WHOIS_FIELD_SPELLINGS.

#include <cstddef>
#include <string_view>

#include "fields/found_fields.hpp"

namespace regscope {

// Answers longer than this are read only this far for fields: what scripts
// look for sits near the top, and the work stays bounded.
inline constexpr size_t MAX_FIELD_SCAN_BYTES = size_t{1} << 20;

// The fields of `answer`, the `answer_index`-th answer of the document, for
// a query that names a `kind` object. For a domain, `query` is its name in
// A-labels: when the answer holds records of several names (IANA's record
// of the TLD before the registry's, the records of other names old thin
// registries put first, a registry's record then a registrar's), the
// fields come from the queried name's records, the first first. Sources
// give lines from 1.
FoundFields whois_fields(std::string_view answer, ObjectKind kind, size_t answer_index,
                         std::string_view query = {});

}  // namespace regscope
