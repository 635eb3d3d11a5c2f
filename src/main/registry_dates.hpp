#pragma once

// Dates where RDAP has none. Some registries publish a domain over RDAP
// without its registration or expiration event, though their WHOIS answer
// has the date. For a format that shows the fields found, the WHOIS server
// that IANA names for the domain is then asked once, plainly, and its
// answer joins the lookup, lending the dates that the RDAP records lack.

#include <optional>
#include <string>

#include "log/verbose_log.hpp"
#include "lookup/lookup.hpp"
#include "query/parsed_query.hpp"
#include "text/deadline.hpp"
#include "text/result.hpp"
#include "whois/whois_lookup.hpp"

namespace regscope {

// What the answers of `lookup` lack when they are a domain's RDAP records:
// "registration", "expiration", both joined by " or ", or nothing.
std::string missing_registration_dates(const Lookup& lookup);

// Where the WHOIS road gave the query over to RDAP, and how the server in
// question failed there, if it did.
struct WhoisHandOver {
  HandOver point = HandOver::IanaNamesNoServer;
  WhoisServer server;
  std::optional<Error> failure;
};

// When `lookup` lacks those dates: asks the WHOIS server that IANA names
// for `query` (ask_named_registry) within the lookup's `deadline` and adds
// its answer to the lookup, or why it could not be had as a partial
// failure; nothing when IANA names no WHOIS server or the user chose the
// WHOIS server. `hand_over`: the WHOIS road already asked IANA and gave
// the query over to RDAP, so that nothing is asked again.
void complete_dates(Lookup& lookup, const ParsedQuery& query, const WhoisLookupSettings& settings,
                    const std::optional<WhoisHandOver>& hand_over, const VerboseLog& log,
                    const LookupDeadline& deadline);

}  // namespace regscope
