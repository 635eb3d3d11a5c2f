#pragma once

// IANA's referral and one lookup of the query run.

#include <optional>
#include <string>
#include <string_view>

#include "protocol/negotiated_query.hpp"
#include "protocol/whois_server.hpp"
#include "style/verbose_log.hpp"
#include "text/result.hpp"
#include "whois/referral_scope.hpp"
#include "whois/server_memory.hpp"

namespace regscope {

// The host of the first "refer:" or "whois:" line of an IANA answer.
std::optional<std::string> extract_referral(std::string_view answer);

// Whether the first "refer:" or "whois:" line of an IANA answer has nothing
// after its prefix: IANA knows the TLD, but its registry runs no WHOIS
// service.
bool referral_names_no_server(std::string_view answer);

// Said in the verbose log when such a lookup ends with no data.
inline constexpr std::string_view RDAP_ONLY_HINT =
    "IANA names no WHOIS server for this TLD: it may only be reachable with --rdap";

// What IANA's answer said besides the server it names.
struct IanaAnswerFacts {
  bool names_no_server = false;      // the referral line was empty
  bool referred = false;             // it named a server (else the default is taken)
  std::optional<NumberRange> range;  // the block of addresses or AS numbers it names
};

// Asks IANA plainly and returns the server it refers to (on IANA's port),
// or the default referral host when it names none (on its own port if it
// has one, else IANA's); `facts`, when given, receives what else the
// answer said.
Result<WhoisServer> follow_iana_referral(const WhoisServer& iana, std::string_view query,
                                         const std::string& default_referral_host,
                                         std::optional<uint16_t> default_referral_port,
                                         const VerboseLog& log, IanaAnswerFacts* facts = nullptr);

// How every lookup of a run talks to its server; fixed before the first.
struct LookupSettings {
  std::string default_referral_host;
  std::optional<uint16_t> default_referral_port;
  bool plain = false;          // the plain exchange; else the negotiated one
  RenderingRequest rendering;  // what the negotiated exchange asks for
  // What earlier runs learnt of IANA's referrals and of servers' answers
  // to the probe, and what this run learns; none: ask everything afresh.
  RunMemory* memory = nullptr;
};

// One lookup: through IANA's referral for the IANA entry, else directly;
// by the exchange the settings fix. `iana_names_no_server`, when given,
// tells whether IANA's referral line was empty (false when IANA was not
// asked).
Result<WhoisReply> run_query(const WhoisServer& server, std::string_view query,
                             const LookupSettings& settings, const VerboseLog& log,
                             bool* iana_names_no_server = nullptr);

}  // namespace regscope
