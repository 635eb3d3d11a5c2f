/*
 * Opens connections with the system's sockets, directly or through a proxy. The connect that takes
 * a host asks proxy_for_connection for the way; without a proxy it resolves the host and passes
 * the addresses to the other connect, both under the same deadline.
 */
#include "protocol/whois_transport.hpp"

#include "protocol/proxy_tunnel.hpp"

namespace regscope {

Result<std::vector<SocketAddress>> SystemTransport::resolve(std::string_view host, uint16_t port,
                                                            const LookupDeadline& deadline) {
  // Unqualified, the name would find this method and recurse.
  return regscope::resolve(host, port, deadline);
}

Result<TcpStream> SystemTransport::connect(const std::vector<SocketAddress>& addresses,
                                           const LookupDeadline& deadline) {
  return connect_addresses(addresses, deadline);
}

Result<TcpStream> SystemTransport::connect(std::string_view host, uint16_t port,
                                           const LookupDeadline& deadline, const VerboseLog& log) {
  if (const ProxyUrl* proxy = proxy_for_connection(route_, host, log)) {
    return tunnel_to(*proxy, host, port, deadline);
  }
  auto addresses = resolve(host, port, deadline);
  if (!addresses) return addresses.error();
  return connect(addresses.value(), deadline);
}

const ProxyUrl* proxy_for_connection(const ProxyRoute& route, std::string_view host,
                                     const VerboseLog& log) {
  if (!route.proxy) return nullptr;
  const ProxyUrl* proxy = route.proxy_for(host);
  if (proxy) {
    log.line("Through proxy: " + proxy->shown());
  } else {
    log.line("Not through the proxy (NO_PROXY): " + std::string(host));
  }
  return proxy;
}

WhoisTransport& direct_transport() {
  // Built on the first call, which C++ makes thread-safe, and shared by all callers; its route is
  // the default one.
  static SystemTransport transport;
  return transport;
}

}  // namespace regscope
