#pragma once

// The --json document of a lookup that failed: the query, and the error
// (its kind and message) in place of answers, so that a script reading one
// document per object loses none.

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "text/result.hpp"

namespace regscope {

// The name of a kind in the document: "refused", "timed_out", ...
std::string_view error_kind_name(ErrorKind kind);
// The kind of an object that no server can be asked for (a malformed
// line, a query that is a usage error).
inline constexpr std::string_view USAGE_ERROR_KIND = "usage";

// Writes the document, indented as the answered one is, with a final line
// feed; `query_ascii` only when it differs from `query`; the query before
// the schema's version with `query_first`, as JsonDocument::write.
void write_error_document(std::ostream& out, std::string_view query,
                          const std::optional<std::string>& query_ascii, std::string_view kind,
                          std::string_view message, bool query_first = false);

}  // namespace regscope
