#pragma once

// The address of one end of a TCP connection, as the socket calls take it.

#include <sys/socket.h>

#include <string>

namespace regscope {

struct SocketAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;
};

// Whether two addresses reach the same server: the same IP address and
// port, an IPv4-mapped IPv6 address ("::ffff:127.0.0.1") counting as the
// IPv4 address it holds, an IPv6 address with its scope. Names play no part:
// "localhost", "127.0.0.1" and "[::ffff:127.0.0.1]" resolve to addresses
// that compare equal.
bool same_endpoint(const SocketAddress& a, const SocketAddress& b);

// The address and port as a reader expects them: "192.0.2.7:43",
// "[2001:db8::1]:43"; an IPv4-mapped IPv6 address as the IPv4 one.
std::string address_text(const SocketAddress& address);

}  // namespace regscope
