#pragma once

// Registries often answer an address block or route they do not hold with
// a polite "nothing found"; RADB may still hold a route object for it. It
// holds no domain names: for one, the registry's own "not found" is the
// answer, which tells the user that the name is free.

#include <string_view>

#include "fields/no_match.hpp"
#include "protocol/whois_server.hpp"
#include "query/parsed_query.hpp"
#include "whois/query_run.hpp"

namespace regscope {

// Said with -v where an answer without data stands because RADB could not
// have one.
inline constexpr std::string_view RADB_HOLDS_NO_DOMAINS =
    "No data from the registry; RADB holds no domain names, so it is not asked";

// True when the answer carries no data: blank, a no-data phrase
// (NO_DATA_PHRASES), only comments, or too short to hold an object.
bool is_empty_result(std::string_view answer);

// Whether a server's answer has no data, as the fallback judges it: by
// is_empty_result on its head (answer_head), so that an answer is judged
// alike whether it is held whole or goes on as it arrives.
bool judged_empty(std::string_view answer);

// Whether RADB may hold an object for `query`: an address, a range or
// prefix, an AS number, a route, a handle; not a domain name.
bool radb_may_hold(const ParsedQuery& query);

// After the first lookup, when the user left the server to us: RADB's
// answer (or error) to `query` replaces `first` when the first answer
// carries no data (judged_empty) and RADB may hold the object; otherwise
// `first` stands.
Result<WhoisReply> apply_radb_fallback(WhoisReply first, const ParsedQuery& query,
                                       const WhoisServer& radb, const LookupSettings& settings,
                                       const VerboseLog& log);

}  // namespace regscope
