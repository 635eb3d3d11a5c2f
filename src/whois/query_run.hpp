#pragma once

// IANA's referral and one lookup of the query run.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "log/verbose_log.hpp"
#include "protocol/negotiated_query.hpp"
#include "protocol/whois_query.hpp"
#include "protocol/whois_server.hpp"
#include "protocol/whois_transport.hpp"
#include "query/parsed_query.hpp"
#include "text/result.hpp"
#include "whois/referral_scope.hpp"
#include "whois/server_memory.hpp"

namespace regscope {

// The host of the first "refer:" or "whois:" line of an IANA answer.
std::optional<std::string> iana_referral_host(std::string_view answer);

// Whether the first "refer:" or "whois:" line of an IANA answer has nothing
// after its prefix: IANA knows the TLD, but its registry runs no WHOIS
// service.
bool referral_names_no_server(std::string_view answer);

// Said in the verbose log when such a lookup ends with no data.
inline constexpr std::string_view RDAP_ONLY_HINT =
    "IANA names no WHOIS server for this TLD: it may only be reachable with --rdap";

// What IANA's answer says about a query: the host of its referral line,
// whether that line was there but empty, the address IANA was reached at,
// and the block of addresses or AS numbers it names, if any.
struct IanaAnswer {
  std::optional<std::string> host;
  bool names_no_server = false;
  ReachedServer iana;
  std::optional<NumberRange> range;
};

// Asks IANA plainly ("Querying IANA at: ") through `transport`, by the
// deadline, and reads its referral.
Result<IanaAnswer> ask_iana(WhoisTransport& transport, const WhoisServer& iana,
                            std::string_view query, const VerboseLog& log,
                            const LookupDeadline& deadline);

// Where IANA sends a query.
struct IanaReferral {
  WhoisServer server;            // the server to ask next
  bool names_no_server = false;  // IANA's referral line was empty
  ReachedServer iana;            // IANA as it was reached
};

// Asks IANA plainly through `transport`, by the deadline, and returns the
// server it refers to (on IANA's port), or the default referral host when
// it names none (on its own port if it has one, else IANA's).
Result<IanaReferral> follow_iana_referral(WhoisTransport& transport, const WhoisServer& iana,
                                          std::string_view query,
                                          const std::string& default_referral_host,
                                          std::optional<uint16_t> default_referral_port,
                                          const VerboseLog& log, const LookupDeadline& deadline);

// How long a whole WHOIS lookup may take unless the user says otherwise:
// ample for RADB's inverse queries.
inline constexpr std::chrono::seconds DEFAULT_LOOKUP_TIMEOUT{120};

// How every lookup of a run talks to its server; fixed before the first.
struct LookupSettings {
  std::string default_referral_host;
  std::optional<uint16_t> default_referral_port;
  bool plain = false;          // the plain exchange; else the negotiated one
  RenderingRequest rendering;  // what the negotiated exchange asks for
  // One for the whole lookup: IANA's hop, the registry and RADB's fallback
  // together take no longer.
  LookupDeadline deadline = LookupDeadline::after(DEFAULT_LOOKUP_TIMEOUT);
  // What earlier runs learnt of IANA's referrals and of servers' answers
  // to the probe, and what this run learns; none: ask everything afresh.
  RunMemory* memory = nullptr;
  // The way every connection of the lookup goes: given by its session,
  // never a default that would pass the user's proxy by.
  WhoisTransport* transport = nullptr;
  // Where the answer of the server asked (never IANA's) goes once it
  // outgrows its head; none: every answer is held whole.
  AnswerSink* sink = nullptr;
};

// The server to ask after IANA: the one it names (on IANA's port), or the
// default referral host (on its own port if it has one, else IANA's); the
// log says which.
WhoisServer referred_server(const WhoisServer& iana, const IanaAnswer& referral,
                            const LookupSettings& settings, const VerboseLog& log);

// Asks `server` by the exchange the settings fix, announcing nothing; the
// negotiated exchange with what the memory holds of the server's answer to
// the probe.
Result<WhoisReply> ask_server(const WhoisServer& server, std::string_view query,
                              const LookupSettings& settings, const VerboseLog& log);

// The registry that IANA named for the query on an earlier run, when the
// memory holds a referral that covers it; the log says since when.
std::optional<WhoisServer> remembered_registry(const WhoisServer& iana, const ParsedQuery& query,
                                               const LookupSettings& settings,
                                               const VerboseLog& log);

// Forgets that referral after the registry failed with `failure`, saying
// so: IANA is to be asked again.
void forget_registry(const WhoisServer& iana, const ParsedQuery& query,
                     const LookupSettings& settings, const Error& failure, const VerboseLog& log);

// Keeps IANA's referral of the query to `referred` in the memory: for a
// domain per TLD, for an address or AS number per the block IANA named
// when it holds the query; nothing when IANA named no server or the block
// cannot be read.
void remember_referral(const WhoisServer& iana, const ParsedQuery& query, const IanaAnswer& answer,
                       const WhoisServer& referred, const LookupSettings& settings);

// One lookup: through IANA's referral for the IANA entry, else directly;
// by the exchange the settings fix. `iana_names_no_server`, when given,
// tells whether IANA's referral line was empty (false when IANA was not
// asked).
Result<WhoisReply> run_query(const WhoisServer& server, std::string_view query,
                             const LookupSettings& settings, const VerboseLog& log,
                             bool* iana_names_no_server = nullptr);

}  // namespace regscope
