#include "protocol/whois_query.hpp"

namespace regscope {

Result<TcpStream> open_query_connection(const std::string& endpoint,
                                        std::chrono::milliseconds timeout) {
  auto stream = connect_endpoint(endpoint);
  if (!stream) return wrap_error(std::string(CANNOT_CONNECT) + endpoint, stream.error());
  if (auto set = stream.value().set_read_timeout(timeout); !set) {
    return wrap_error(std::string(READ_TIMEOUT_FAILED), set.error());
  }
  if (auto set = stream.value().set_write_timeout(timeout); !set) {
    return wrap_error(std::string(WRITE_TIMEOUT_FAILED), set.error());
  }
  return stream;
}

Result<std::string> exchange(TcpStream stream, std::string_view request) {
  // Owning the stream by value closes it on every return path.
  // The sending side stays open: servers end the exchange by closing.
  if (auto sent = stream.write_all(request); !sent) {
    return wrap_error(std::string(WRITE_FAILED), sent.error());
  }
  auto answer = stream.read_to_end_utf8();
  if (!answer) return wrap_error(std::string(READ_FAILED), answer.error());
  return std::move(answer).value();
}

Result<std::string> query_whois(const WhoisServer& server, std::string_view query,
                                const VerboseLog& log) {
  const std::string endpoint = server.endpoint();
  log.line("Connecting to: " + endpoint);
  auto stream = open_query_connection(endpoint, QUERY_TIMEOUT);
  if (!stream) return stream.error();
  std::string request(query);
  request += "\r\n";
  return exchange(std::move(stream).value(), request);
}

}  // namespace regscope
