#pragma once

// The --rdap road of the run: the RDAP lookup, then each answer's text
// through the same output stages as a WHOIS answer.

#include <iosfwd>
#include <string>
#include <string_view>

#include "log/verbose_log.hpp"
#include "main/output_pipeline.hpp"
#include "query/parsed_query.hpp"
#include "rdap/http_client.hpp"
#include "rdap/rdap_lookup.hpp"
#include "text/deadline.hpp"
#include "text/environment.hpp"
#include "text/result.hpp"

namespace regscope {

// How an RDAP run looks the query up and prints what it finds.
struct RdapRunSettings {
  RdapSettings lookup;
  OutputOptions output;  // the stages every answer goes through
  EnvLookup env;         // what the stages ask of the environment
};

// Looks up `query` through `client` and returns the text to print: the
// registry's answer and, when there is one, the registrar's, each through
// the output stages, separated by a blank line. A registrar record that was
// linked but could not be read is reported on `err`; the registry's answer
// still stands. The lookup ends by `deadline`, within its budget.
Result<std::string> run_rdap_query(const ParsedQuery& query, const RdapRunSettings& settings,
                                   HttpClient& client, const VerboseLog& log,
                                   const LookupDeadline& deadline, std::ostream& err);

}  // namespace regscope
