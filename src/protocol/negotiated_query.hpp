#pragma once

// The negotiated exchange with a rendering-capable server: probe on one
// connection, then the query on a second, preceded by request headers for
// what the server offered and the user allowed. Towards a standard server
// it sends exactly the plain query.

#include <optional>
#include <string>
#include <string_view>

#include "log/verbose_log.hpp"
#include "protocol/capabilities.hpp"
#include "protocol/whois_query.hpp"
#include "protocol/whois_server.hpp"
#include "text/result.hpp"

namespace regscope {

inline constexpr std::string_view COLOR_APPLIED_MARKER = "X-WHOIS-COLOR-APPLIED:";

// What the user asks a rendering-capable server for.
struct RenderingRequest {
  std::optional<std::string> preferred_scheme;  // "mtf" with --mtf
  bool markdown = false;
  bool images = false;
};

// The bytes of the query connection: zero to three header lines (colour,
// Markdown, images), then the query, each ended by "\r\n". Logs the
// scheme it asks for and what it requests.
std::string build_request(std::string_view query, const ServerCapabilities& capabilities,
                          const RenderingRequest& request, const VerboseLog& log);

// Whether the server coloured the answer itself: an SGR introducer or the
// colour-applied marker anywhere in it.
bool is_color_applied(std::string_view answer);

// One negotiated lookup of `server` (never IANA itself: the caller follows
// IANA's referral first) through `transport`. The probe and the query
// share one connect budget and end by the deadline. Errors carry the plain
// exchange's messages.
// A large answer goes to `sink` as exchange says.
Result<WhoisReply> query_with_capabilities(WhoisTransport& transport, const WhoisServer& server,
                                           std::string_view query, const RenderingRequest& request,
                                           const VerboseLog& log, const LookupDeadline& deadline,
                                           AnswerSink* sink = nullptr);

// The query connection of a negotiated lookup after the probe: with what
// it learnt, or, when the probe's connection took what was left of the
// deadline, its failure.
Result<WhoisReply> query_after_probe(const WhoisServer& server, std::string_view query,
                                     const ProbeResult& probe, const RenderingRequest& request,
                                     const VerboseLog& log, ConnectBudget& budget,
                                     const LookupDeadline& deadline, AnswerSink* sink = nullptr);

// The query connection of a negotiated lookup, for capabilities already
// known (probed, or remembered from an earlier probe), within the host's
// connect budget and by the deadline.
Result<WhoisReply> query_with_known_capabilities(const WhoisServer& server, std::string_view query,
                                                 const ServerCapabilities& capabilities,
                                                 const RenderingRequest& request,
                                                 const VerboseLog& log, ConnectBudget& budget,
                                                 const LookupDeadline& deadline,
                                                 AnswerSink* sink = nullptr);

// Its exchange, on a query connection already open to `server`.
Result<WhoisReply> exchange_with_capabilities(TcpStream stream, const WhoisServer& server,
                                              std::string_view query,
                                              const ServerCapabilities& capabilities,
                                              const RenderingRequest& request,
                                              const VerboseLog& log, const LookupDeadline& deadline,
                                              AnswerSink* sink = nullptr);

}  // namespace regscope
