#pragma once

// JSON from a server, parsed within bounds: a nesting depth and a number of
// values, so that a small answer of brackets cannot cost gigabytes or a
// deep recursion. Every failure, running out of memory included, is an
// error value.

#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

#include "text/result.hpp"

namespace regscope {

// RDAP answers and bootstrap files nest a few levels deep (ten in the
// largest real ones) and hold hundreds to a few thousand values.
inline constexpr size_t MAX_JSON_DEPTH = 64;
inline constexpr size_t MAX_JSON_VALUES = 500'000;

struct JsonLimits {
  size_t max_depth = MAX_JSON_DEPTH;    // arrays and objects inside each other
  size_t max_values = MAX_JSON_VALUES;  // every value, containers included
};

// The document, or an error whose cause says why not: not JSON, nested
// deeper than the limit, more values than the limit, or out of memory. The
// parse stops at the first value past a limit.
Result<nlohmann::json> parse_bounded_json(std::string_view text, const JsonLimits& limits = {});

}  // namespace regscope
