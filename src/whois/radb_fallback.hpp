#pragma once

// Registries often answer an address block or route they do not hold with
// a polite "nothing found"; RADB may still hold a route object for it.

#include <string_view>

#include "fields/no_match.hpp"
#include "protocol/whois_server.hpp"
#include "whois/query_run.hpp"

namespace regscope {

// True when the answer carries no data: blank, a no-data phrase
// (NO_DATA_PHRASES), only comments, or too short to hold an object.
bool is_empty_result(std::string_view answer);

// After the first lookup, when the user left the server to us: RADB's
// answer (or error) to `query` replaces `first` when the first answer
// carries no data.
Result<WhoisReply> apply_radb_fallback(WhoisReply first, std::string_view query,
                                       const WhoisServer& radb, const LookupSettings& settings,
                                       const VerboseLog& log);

}  // namespace regscope
