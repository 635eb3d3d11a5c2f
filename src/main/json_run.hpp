#pragma once

// --json: the answers of a lookup, whichever road it took, as one JSON
// document on standard output, with the fields scripts look for.

#include <iosfwd>

#include "log/verbose_log.hpp"
#include "query/parsed_query.hpp"
#include "rdap/rdap_lookup.hpp"
#include "whois/builtin_servers.hpp"
#include "whois/whois_lookup.hpp"

namespace regscope {

// Prints the document of a WHOIS lookup's result (a failed referral said on
// `err`, its cause in `log`); `through_iana` tells whether the registry was
// found through IANA's referral. Returns the exit status.
int print_whois_json(WhoisResult result, const ParsedQuery& query, bool through_iana,
                     const BuiltinServers& servers, const VerboseLog& log, std::ostream& out,
                     std::ostream& err);

// Prints the document of an RDAP lookup's result (a registrar record that
// could not be read said on `err`, its cause in `log`). Returns the exit
// status.
int print_rdap_json(const RdapResult& result, const ParsedQuery& query, const VerboseLog& log,
                    std::ostream& out, std::ostream& err);

}  // namespace regscope
