#pragma once

// The plain WHOIS exchange (RFC 3912): one connection, the query line,
// the answer read until the server closes.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "log/verbose_log.hpp"
#include "protocol/answer_sink.hpp"
#include "protocol/connect_budget.hpp"
#include "protocol/proxy_tunnel.hpp"
#include "protocol/tcp_stream.hpp"
#include "protocol/whois_server.hpp"
#include "text/deadline.hpp"
#include "text/result.hpp"

namespace regscope {

inline constexpr std::chrono::milliseconds QUERY_TIMEOUT{10000};

// The user-facing messages of the transport.
inline constexpr std::string_view CANNOT_CONNECT = "Cannot connect to WHOIS server: ";
inline constexpr std::string_view READ_TIMEOUT_FAILED = "Failed to set read timeout";
inline constexpr std::string_view WRITE_TIMEOUT_FAILED = "Failed to set write timeout";
inline constexpr std::string_view WRITE_FAILED = "Failed to write query to WHOIS server";
inline constexpr std::string_view READ_FAILED = "Failed to read response from WHOIS server";

// The failure of a lookup whose deadline passed before `endpoint` gave its
// whole answer: the message of a failed read that says so, naming the bound.
Error deadline_failure(std::string_view endpoint, const LookupDeadline& deadline);

// Connects to `server` within the host's connect budget and the deadline,
// and sets both time-outs, with the transport's messages on failure.
Result<TcpStream> open_query_connection(const WhoisServer& server,
                                        std::chrono::milliseconds timeout, ConnectBudget& budget,
                                        const LookupDeadline& deadline, const VerboseLog& log);
// The same for addresses already resolved from `server`.
Result<TcpStream> open_query_connection(const std::vector<SocketAddress>& addresses,
                                        const WhoisServer& server,
                                        std::chrono::milliseconds timeout, ConnectBudget& budget,
                                        const LookupDeadline& deadline);

// The server a connection to `server` reached: the address connected to,
// or, through a proxy that was handed a name, that name.
ReachedServer reached_by(const TcpStream& stream, const WhoisServer& server);

// The same through `proxy` to a target already chosen for `server`,
// within the deadline and the connect budget of one host.
Result<TcpStream> open_query_connection(const TunnelTarget& target, const ProxyUrl& proxy,
                                        const WhoisServer& server,
                                        std::chrono::milliseconds timeout,
                                        const LookupDeadline& deadline);

// The query line of the plain exchange: the query and "\r\n".
std::string query_line(std::string_view query);

// The answer as text: UTF-8 as it came, or else its lines that are not
// UTF-8 decoded from the character set that `host` is known to use
// (Windows-1252 unless SERVER_CHARSETS names another), saying so in the
// verbose log.
Result<std::string> answer_text(std::string bytes, std::string_view host, const VerboseLog& log);

// Sends `request` whole, reads the answer to the end (at most `limit`
// bytes, closed by the server before the deadline) and makes it text with
// `answer_text`; closes the stream in every case. With a sink, an answer
// that outgrows ANSWER_HEAD_BYTES goes there once its head is in, and what
// is returned is that head (the sink said whether the rest was read).
Result<std::string> exchange(TcpStream stream, std::string_view request, const WhoisServer& server,
                             const VerboseLog& log, const LookupDeadline& deadline,
                             size_t limit = MAX_ANSWER_BYTES, AnswerSink* sink = nullptr);

// One plain lookup through `transport`: prints "Connecting to: " +
// endpoint when verbose, sends the query and "\r\n", returns the answer
// (unchanged when it is UTF-8) with the address it came from, or fails
// when it is not complete by the deadline. A large answer goes to `sink`
// as exchange says.
Result<WhoisReply> query_whois(WhoisTransport& transport, const WhoisServer& server,
                               std::string_view query, const VerboseLog& log,
                               const LookupDeadline& deadline, AnswerSink* sink = nullptr);

}  // namespace regscope
