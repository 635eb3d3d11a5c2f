/*
 * Compares socket addresses and writes them as text. Both operations first pass their input
 * through the same unmapping step, so an IPv4 address and its IPv4-mapped IPv6 form compare equal
 * and print alike. The caller's address is never changed, as the step returns a copy.
 */
#include "protocol/socket_address.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

namespace regscope {
namespace {

// `address` with an IPv4-mapped IPv6 address written as the IPv4 one.
SocketAddress unmapped(const SocketAddress& address) {
  if (address.storage.ss_family != AF_INET6) return address;
  const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address.storage);
  if (!IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) return address;
  SocketAddress v4_address;
  auto& v4 = reinterpret_cast<sockaddr_in&>(v4_address.storage);
  v4.sin_family = AF_INET;
  // Both fields are in network byte order, so the port is copied without conversion.
  v4.sin_port = v6.sin6_port;
  std::memcpy(&v4.sin_addr, v6.sin6_addr.s6_addr + 12, sizeof v4.sin_addr);
  v4_address.length = sizeof(sockaddr_in);
  return v4_address;
}

}  // namespace

bool same_endpoint(const SocketAddress& a, const SocketAddress& b) {
  const SocketAddress x = unmapped(a);
  const SocketAddress y = unmapped(b);
  if (x.storage.ss_family != y.storage.ss_family) return false;
  if (x.storage.ss_family == AF_INET) {
    const auto& p = reinterpret_cast<const sockaddr_in&>(x.storage);
    const auto& q = reinterpret_cast<const sockaddr_in&>(y.storage);
    return p.sin_port == q.sin_port && p.sin_addr.s_addr == q.sin_addr.s_addr;
  }
  if (x.storage.ss_family == AF_INET6) {
    const auto& p = reinterpret_cast<const sockaddr_in6&>(x.storage);
    const auto& q = reinterpret_cast<const sockaddr_in6&>(y.storage);
    // The scope counts because a link-local address such as fe80::1 can exist on several
    // interfaces as different hosts.
    return p.sin6_port == q.sin6_port && p.sin6_scope_id == q.sin6_scope_id &&
           std::memcmp(&p.sin6_addr, &q.sin6_addr, sizeof p.sin6_addr) == 0;
  }
  // Addresses of any other family, empty ones included, are unequal even to themselves.
  return false;
}

std::string address_text(const SocketAddress& address) {
  const SocketAddress plain = unmapped(address);
  // INET6_ADDRSTRLEN has room for the longest IPv6 text and its final NUL, hence for IPv4 too.
  char text[INET6_ADDRSTRLEN] = {};
  if (plain.storage.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(plain.storage);
    inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(v4.sin_port));
  }
  if (plain.storage.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(plain.storage);
    inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    return "[" + std::string(text) + "]:" + std::to_string(ntohs(v6.sin6_port));
  }
  return "an address of family " + std::to_string(plain.storage.ss_family);
}

}  // namespace regscope
