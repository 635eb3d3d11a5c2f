#pragma once

// Blocking TCP client sockets: resolve, connect, time-outs, whole-buffer
// send and read-to-end. Every failure is a system error text; callers wrap
// it in their own user-facing message.

#include <sys/socket.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "text/result.hpp"

namespace regscope {

// An owned, connected socket; closed when destroyed.
class TcpStream {
 public:
  TcpStream() = default;
  explicit TcpStream(int fd) : fd_(fd) {}
  TcpStream(TcpStream&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  TcpStream& operator=(TcpStream&& other) noexcept;
  TcpStream(const TcpStream&) = delete;
  TcpStream& operator=(const TcpStream&) = delete;
  ~TcpStream();

  int fd() const { return fd_; }

  // SO_RCVTIMEO / SO_SNDTIMEO.
  Result<void> set_read_timeout(std::chrono::milliseconds timeout);
  Result<void> set_write_timeout(std::chrono::milliseconds timeout);

  // Sends every byte, retrying after signals; a send that accepts nothing
  // fails with "failed to write whole buffer".
  Result<void> write_all(std::string_view data);

  // Reads until the peer closes. Any failure, a time-out included, discards
  // what was read. The bytes must be valid UTF-8, else the read fails with
  // "stream did not contain valid UTF-8".
  Result<std::string> read_to_end_utf8();

 private:
  int fd_ = -1;
};

struct SocketAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;
};

// Resolves an endpoint text "host:port": an IPv4 literal with port is used
// directly; otherwise the text is split at its last colon and the host is
// looked up for stream sockets of any family, in the resolver's order.
Result<std::vector<SocketAddress>> resolve_endpoint(std::string_view endpoint);

// Tries the addresses in order; the first that connects wins. Without any,
// the error of the last attempt, or "could not resolve to any addresses".
Result<TcpStream> connect_addresses(const std::vector<SocketAddress>& addresses);

// resolve_endpoint then connect_addresses.
Result<TcpStream> connect_endpoint(std::string_view endpoint);

// A socket address for a numeric IPv4/IPv6 literal and a port (tests).
Result<SocketAddress> numeric_address(const std::string& host, uint16_t port);

}  // namespace regscope
