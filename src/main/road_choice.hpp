#pragma once

// The road a lookup takes. WHOIS where IANA names a WHOIS server; RDAP
// where IANA names none and the RDAP bootstrap registry has the TLD, or
// where the server IANA names cannot be reached and the bootstrap has the
// TLD; neither where neither is known. Only domain names left to us take
// this choice: addresses, AS numbers and handles keep to WHOIS, whose
// regional registries keep port 43, and a server the user names is never
// replaced.

#include <iosfwd>
#include <string>
#include <string_view>

#include "log/verbose_log.hpp"
#include "main/cli.hpp"
#include "main/lookup_writer.hpp"
#include "main/output_format.hpp"
#include "query/parsed_query.hpp"
#include "session/session.hpp"
#include "text/environment.hpp"
#include "whois/builtin_servers.hpp"

namespace regscope {

// Said on standard error, with the TLD after it, when neither road is known.
inline constexpr std::string_view NO_SERVICE_KNOWN = "No WHOIS or RDAP service is known for .";

// Whether the lookup may turn to RDAP by itself: a domain name, and neither
// --rdap nor --no-rdap.
bool may_turn_to_rdap(const Cli& cli, const ParsedQuery& query);

// Looks `query` up on the road that serves it, within the session's
// deadline of a lookup from now, as `format` needs its answers, and hands
// `writer` what it found, or why there is nothing to show (a failure of
// the lookup is the writer's to say). A setting that cannot be carried out
// is said on `err`, as a wrong option is. Returns the exit status. The
// session serves every lookup of the run: its cache, memory of servers,
// HTTP client and transport are not made again here.
int run_lookup(Session& session, const ParsedQuery& query, const Cli& cli,
               const BuiltinServers& servers, const EnvLookup& env, const VerboseLog& log,
               const OutputFormat& format, LookupWriter& writer, std::ostream& err);

}  // namespace regscope
