#pragma once

// A TCP connection to a server through a proxy, opened by libcurl (a
// connect-only transfer: the SOCKS or HTTP CONNECT handshake, nothing
// more) and then used as an ordinary stream. libcurl races the proxy's
// addresses as RFC 8305 has it.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/proxy_url.hpp"
#include "protocol/reached_server.hpp"
#include "protocol/socket_address.hpp"
#include "protocol/tcp_stream.hpp"
#include "text/deadline.hpp"
#include "text/result.hpp"

namespace regscope {

// What a proxy is asked to connect to.
struct TunnelTarget {
  std::string host;  // a name the proxy resolves, or an IP literal
  uint16_t port = 0;
  std::optional<SocketAddress> address;  // when `host` is an address

  // What "the same server" compares for a connection through the tunnel.
  ReachedServer reached() const;
  // "HOST:PORT", an IPv6 address in brackets.
  std::string endpoint() const;
};

// The target handed to `proxy` for `host` on `port`: the name itself for a
// proxy that resolves names, an IP literal as it is; for a SOCKS4 or
// SOCKS5 proxy, which take addresses, the first address that `host`
// resolves to here by `deadline`. A name that no URL can carry is refused.
Result<TunnelTarget> tunnel_target(
    const ProxyUrl& proxy, std::string_view host, uint16_t port,
    const LookupDeadline& deadline = LookupDeadline::after(HOST_CONNECT_BUDGET));

// Connects to `target` through `proxy`, the proxy's handshake included,
// within `within`. The stream's peer is the target's address when it has
// one, and empty when the proxy was given a name. Failures of the proxy
// carry their ErrorKind and a message that names the hop that failed.
Result<TcpStream> open_tunnel(const ProxyUrl& proxy, const TunnelTarget& target,
                              std::chrono::milliseconds within);

// tunnel_target, then open_tunnel, both by `stop`.
Result<TcpStream> tunnel_to(const ProxyUrl& proxy, std::string_view host, uint16_t port,
                            const LookupDeadline& stop);

}  // namespace regscope
