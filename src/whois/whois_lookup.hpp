#pragma once

// One WHOIS lookup: the first server chosen, IANA's referral followed, RADB
// asked when a registry has nothing, and on request the referral in the
// final answer followed one hop. The WHOIS counterpart of rdap_lookup.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "log/verbose_log.hpp"
#include "lookup/lookup.hpp"
#include "protocol/whois_server.hpp"
#include "protocol/whois_transport.hpp"
#include "query/parsed_query.hpp"
#include "text/result.hpp"
#include "whois/builtin_servers.hpp"
#include "whois/query_run.hpp"
#include "whois/referral_follow.hpp"
#include "whois/server_memory.hpp"

namespace regscope {

// Where the WHOIS road may give a query over to another road.
enum class HandOver {
  IanaNamesNoServer,       // IANA's answer names no WHOIS server for it
  NamedServerUnreachable,  // the server IANA names refuses, resets or never connects
};

// What the other road says at a hand-over point: whether it takes the
// query, and how it failed when it could not tell (its time may have run
// out, which the WHOIS road must then not spend again).
struct HandOverReply {
  bool taken = false;
  std::optional<Error> failure;
};

// What the user chose for the lookup, and the built-in servers it may ask.
struct WhoisLookupSettings {
  BuiltinServers servers;
  bool dn42 = false;  // the DN42 switch; a DN42 AS number as the query does the same
  bool bgptools = false;
  std::optional<std::string> server;              // named by the user
  std::optional<std::string> environment_server;  // WHOIS_SERVER, taken as it stands
  uint16_t port = WHOIS_PORT;                     // of either of those two
  LookupSettings exchange;                        // how every server is talked to
  bool follow = false;                            // one more hop to a referred server
  // The session's: the way every connection of the lookup goes (through
  // the proxy of its route, if any; required), and where the lookup finds
  // and leaves what it learns of servers (IANA's referrals, answers to the
  // probe); without a memory every server is asked afresh and nothing is
  // kept.
  WhoisTransport* transport = nullptr;
  RunMemory* memory = nullptr;
  // Asked at each point where another road may serve the query, with the
  // server in question (IANA, or the one it names) and, where it failed,
  // how; taking it ends the lookup there. None: the WHOIS road alone.
  std::function<HandOverReply(HandOver point, const WhoisServer& server, const Error* failure)>
      hand_over;
  // Where the final answer goes as it arrives once it outgrows its head
  // (ANSWER_HEAD_BYTES), instead of being held whole; none: held whole.
  // Without --follow only, whose referral may stand anywhere in it.
  AnswerStream* stream = nullptr;
};

// The first server of the lookup: DN42, the BGP information service, the
// user's server, WHOIS_SERVER, or IANA, the first rule that applies.
WhoisServer select_server(const ParsedQuery& query, const WhoisLookupSettings& settings);

// Whether the user left the server to us, so that RADB may stand in: not
// pinned by a server of their own, the BGP service or a DN42 lookup.
bool radb_fallback_allowed(const ParsedQuery& query, const WhoisLookupSettings& settings);

// The whole lookup of `query`, by `deadline`: every server on the way,
// and a referral followed with `follow` within REFERRAL_TIMEOUT of what is
// left. The answers: the final one (the registry's, RADB's in its place,
// or the chosen server's), then the referred server's. Fails when a server
// on the way cannot be asked; a failed referral hop is a partial failure
// instead. A lookup handed over to another road has no answers. A final
// answer that went to the settings' stream is among the answers as
// streamed.
Result<Lookup> whois_lookup(const ParsedQuery& query, const WhoisLookupSettings& settings,
                            const VerboseLog& log, const LookupDeadline& deadline);

// The answer of the registry's WHOIS server that IANA names for the query,
// for what another road's answer lacks: IANA's referral taken from the
// memory when it holds one (else IANA is asked, and its referral kept), the
// server asked once with the plain exchange by `deadline`; no RADB, no
// referral followed, nothing handed over. The server asked (IANA, when it
// failed) and its reply; none when IANA names no WHOIS server for the
// query, or the user chose the WHOIS server, so that IANA is not ours to
// ask.
std::optional<FollowedReferral> ask_named_registry(const ParsedQuery& query,
                                                   const WhoisLookupSettings& settings,
                                                   const VerboseLog& log,
                                                   const LookupDeadline& deadline);

}  // namespace regscope
