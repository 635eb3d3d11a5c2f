#pragma once

// The fields of one RDAP answer (RFC 9083), read by its structure: the
// events, the entities by role and their jCards, the nameservers, secureDNS,
// and for networks the cidr0 extension. Sources are RFC 6901 pointers into
// the answer as received.

#include <cstddef>
#include <string_view>

#include "fields/found_fields.hpp"
#include "json/json_value.hpp"

namespace regscope {

// The fields of `answer`, the `answer_index`-th answer of the document. The
// kind of object is the answer's own "objectClassName"; an answer without
// one is read as `asked_class`, as the text reads it, unless it is an
// error answer.
FoundFields rdap_fields(JsonValue answer, size_t answer_index, std::string_view asked_class = {});

}  // namespace regscope
