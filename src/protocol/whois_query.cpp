#include "protocol/whois_query.hpp"

#include <algorithm>

#include "protocol/server_charsets.hpp"
#include "text/charset.hpp"
#include "text/text.hpp"

namespace regscope {

Error deadline_failure(std::string_view endpoint, const LookupDeadline& deadline) {
  const std::string within = "within " + duration_text(deadline.bound());
  return Error{std::string(READ_FAILED) + ": " + std::string(endpoint) +
                   " gave no complete answer " + within,
               "no complete answer " + within, ErrorKind::TimedOut};
}

namespace {

Result<TcpStream> with_time_outs(Result<TcpStream> stream, const WhoisServer& server,
                                 std::chrono::milliseconds timeout) {
  if (!stream) {
    // A proxy's failure names the hop that failed itself.
    if (is_proxy_failure(stream.error().kind)) return stream.error();
    return wrap_error(std::string(CANNOT_CONNECT) + server.endpoint(), stream.error());
  }
  if (auto set = stream.value().set_read_timeout(timeout); !set) {
    return wrap_error(std::string(READ_TIMEOUT_FAILED), set.error());
  }
  if (auto set = stream.value().set_write_timeout(timeout); !set) {
    return wrap_error(std::string(WRITE_TIMEOUT_FAILED), set.error());
  }
  return stream;
}

}  // namespace

Result<TcpStream> open_query_connection(const WhoisServer& server,
                                        std::chrono::milliseconds timeout, ConnectBudget& budget,
                                        const LookupDeadline& deadline, const VerboseLog& log) {
  // Earlier steps of the lookup (IANA, the probe) may have used it all.
  if (deadline.passed()) return deadline_failure(server.endpoint(), deadline);
  return with_time_outs(budget.connect(server.host, server.port, deadline, log), server, timeout);
}

Result<TcpStream> open_query_connection(const std::vector<SocketAddress>& addresses,
                                        const WhoisServer& server,
                                        std::chrono::milliseconds timeout, ConnectBudget& budget,
                                        const LookupDeadline& deadline) {
  if (deadline.passed()) return deadline_failure(server.endpoint(), deadline);
  return with_time_outs(budget.connect(addresses, deadline), server, timeout);
}

Result<TcpStream> open_query_connection(const TunnelTarget& target, const ProxyUrl& proxy,
                                        const WhoisServer& server,
                                        std::chrono::milliseconds timeout,
                                        const LookupDeadline& deadline) {
  if (deadline.passed()) return deadline_failure(server.endpoint(), deadline);
  const auto within = deadline.within(HOST_CONNECT_BUDGET).left();
  return with_time_outs(open_tunnel(proxy, target, within), server, timeout);
}

Result<std::string> answer_text(std::string bytes, std::string_view host, const VerboseLog& log) {
  if (is_valid_utf8(bytes)) return bytes;
  const std::string_view charset = answer_charset(host);
  auto decoded = decode_non_utf8_lines(bytes, charset);
  if (!decoded) {
    Error failure = wrap_error(std::string(READ_FAILED), decoded.error());
    failure.kind = ErrorKind::InvalidAnswer;
    return failure;
  }
  log.line("Answer was not UTF-8, decoded as " + std::string(charset));
  return decoded;
}

Result<std::string> exchange(TcpStream stream, std::string_view request, const WhoisServer& server,
                             const VerboseLog& log, const LookupDeadline& deadline, size_t limit) {
  // Owning the stream by value closes it on every return path.
  // The sending side stays open: servers end the exchange by closing.
  if (auto sent = stream.write_all(request); !sent) {
    return wrap_error(std::string(WRITE_FAILED), sent.error());
  }
  // Each receive waits at most the read time-out; the deadline bounds the
  // whole, against a server that trickles or never closes.
  auto answer = stream.read_to_end(limit, deadline);
  if (!answer) {
    if (deadline.passed()) {
      // The read says whether anything came at all.
      Error failure = deadline_failure(server.endpoint(), deadline);
      if (answer.error().kind == ErrorKind::TimedOut) failure.cause = answer.error().cause;
      return failure;
    }
    return wrap_error(std::string(READ_FAILED), answer.error());
  }
  return answer_text(std::move(answer).value(), server.host, log);
}

ReachedServer reached_by(const TcpStream& stream, const WhoisServer& server) {
  if (stream.peer().length != 0) return ReachedServer::at(stream.peer());
  return ReachedServer::named(server.host, server.port);
}

std::string query_line(std::string_view query) {
  std::string line(query);
  line += "\r\n";
  return line;
}

Result<WhoisReply> query_whois(WhoisTransport& transport, const WhoisServer& server,
                               std::string_view query, const VerboseLog& log,
                               const LookupDeadline& deadline) {
  log.line("Connecting to: " + server.endpoint());
  ConnectBudget budget(transport);
  auto stream = open_query_connection(server, QUERY_TIMEOUT, budget, deadline, log);
  if (!stream) return stream.error();
  const ReachedServer reached = reached_by(stream.value(), server);
  auto answer = exchange(std::move(stream).value(), query_line(query), server, log, deadline);
  if (!answer) return answer.error();
  return WhoisReply{std::move(answer).value(), server, false, {reached}};
}

}  // namespace regscope
