/*
 * Builds a server's identity from a socket address or from a name, and compares two identities,
 * with a zero address length as the only mark of a named one.
 */
#include "protocol/reached_server.hpp"

#include <netinet/in.h>

#include "text/ascii.hpp"

namespace regscope {

ReachedServer ReachedServer::at(const SocketAddress& address) {
  ReachedServer server;
  server.address = address;
  if (address.storage.ss_family == AF_INET) {
    // Held in host byte order; a family other than these two leaves the port at 0.
    server.port = ntohs(reinterpret_cast<const sockaddr_in&>(address.storage).sin_port);
  } else if (address.storage.ss_family == AF_INET6) {
    server.port = ntohs(reinterpret_cast<const sockaddr_in6&>(address.storage).sin6_port);
  }
  return server;
}

ReachedServer ReachedServer::named(std::string_view name, uint16_t port) {
  while (!name.empty() && name.back() == '.') name.remove_suffix(1);
  ReachedServer server;
  server.name = ascii_lower(name);
  server.port = port;
  return server;
}

bool same_server(const ReachedServer& a, const ReachedServer& b) {
  const bool a_named = a.address.length == 0;
  const bool b_named = b.address.length == 0;
  if (a_named != b_named) return false;
  if (a_named) return a.port == b.port && a.name == b.name;
  // The ports inside the addresses decide here, not the port fields.
  return same_endpoint(a.address, b.address);
}

}  // namespace regscope
