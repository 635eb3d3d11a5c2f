#include "protocol/whois_query.hpp"

#include "protocol/server_charsets.hpp"
#include "text/charset.hpp"
#include "text/text.hpp"

namespace regscope {

Result<TcpStream> open_query_connection(const std::string& endpoint,
                                        std::chrono::milliseconds timeout) {
  auto addresses = resolve_endpoint(endpoint);
  if (!addresses) return wrap_error(std::string(CANNOT_CONNECT) + endpoint, addresses.error());
  return open_query_connection(addresses.value(), endpoint, timeout);
}

Result<TcpStream> open_query_connection(const std::vector<SocketAddress>& addresses,
                                        const std::string& endpoint,
                                        std::chrono::milliseconds timeout) {
  auto stream = connect_addresses(addresses);
  if (!stream) return wrap_error(std::string(CANNOT_CONNECT) + endpoint, stream.error());
  if (auto set = stream.value().set_read_timeout(timeout); !set) {
    return wrap_error(std::string(READ_TIMEOUT_FAILED), set.error());
  }
  if (auto set = stream.value().set_write_timeout(timeout); !set) {
    return wrap_error(std::string(WRITE_TIMEOUT_FAILED), set.error());
  }
  return stream;
}

Result<std::string> answer_text(std::string bytes, std::string_view host, const VerboseLog& log) {
  if (is_valid_utf8(bytes)) return bytes;
  const std::string_view charset = answer_charset(host);
  auto decoded = decode_non_utf8_lines(bytes, charset);
  if (!decoded) return wrap_error(std::string(READ_FAILED), decoded.error());
  log.line("Answer was not UTF-8, decoded as " + std::string(charset));
  return decoded;
}

Result<std::string> exchange(TcpStream stream, std::string_view request, std::string_view host,
                             const VerboseLog& log, size_t limit) {
  // Owning the stream by value closes it on every return path.
  // The sending side stays open: servers end the exchange by closing.
  if (auto sent = stream.write_all(request); !sent) {
    return wrap_error(std::string(WRITE_FAILED), sent.error());
  }
  auto answer = stream.read_to_end(limit);
  if (!answer) return wrap_error(std::string(READ_FAILED), answer.error());
  return answer_text(std::move(answer).value(), host, log);
}

std::string query_line(std::string_view query) {
  std::string line(query);
  line += "\r\n";
  return line;
}

Result<WhoisReply> query_whois(const WhoisServer& server, std::string_view query,
                               const VerboseLog& log) {
  const std::string endpoint = server.endpoint();
  log.line("Connecting to: " + endpoint);
  auto stream = open_query_connection(endpoint, QUERY_TIMEOUT);
  if (!stream) return stream.error();
  const SocketAddress peer = stream.value().peer();
  auto answer = exchange(std::move(stream).value(), query_line(query), server.host, log);
  if (!answer) return answer.error();
  return WhoisReply{std::move(answer).value(), server, false, {peer}};
}

}  // namespace regscope
