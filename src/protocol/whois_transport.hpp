#pragma once

// How WHOIS connections reach their servers: the one way the exchanges
// open a connection, behind an interface (as ninja keeps its disk
// interface) so that tests play servers, silent ones and black holes
// among them, on a clock they move instead of waiting for it.

#include <cstdint>
#include <string_view>
#include <vector>

#include "log/verbose_log.hpp"
#include "protocol/proxy_route.hpp"
#include "protocol/socket_address.hpp"
#include "protocol/tcp_stream.hpp"
#include "text/deadline.hpp"
#include "text/result.hpp"

namespace regscope {

// Safe to use from several threads at once when each call's deadline and
// log are the caller's own: the system's transport keeps no state of its
// own but its route.
class WhoisTransport {
 public:
  virtual ~WhoisTransport() = default;

  // The proxies that connections to servers take; without one, every
  // connection goes directly.
  virtual const ProxyRoute& route() const = 0;

  // The socket addresses of `host` (a name, or an IP literal without
  // brackets) on `port`, by `deadline`, for a caller that checks them
  // before it connects.
  virtual Result<std::vector<SocketAddress>> resolve(std::string_view host, uint16_t port,
                                                     const LookupDeadline& deadline) = 0;

  // Connects to the first of `addresses` that accepts, by `deadline`; at
  // the deadline, a time-out naming its bound (ErrorKind::TimedOut).
  virtual Result<TcpStream> connect(const std::vector<SocketAddress>& addresses,
                                    const LookupDeadline& deadline) = 0;

  // Opens a connection to `host` on `port` by `deadline`: through the
  // proxy the route names for the host (its handshake by the deadline
  // too), else resolve and connect. When the route has a proxy, the log
  // says which way the connection goes.
  virtual Result<TcpStream> connect(std::string_view host, uint16_t port,
                                    const LookupDeadline& deadline, const VerboseLog& log) = 0;
};

// The system's sockets: names by the process's resolver (name_resolver),
// addresses raced as RFC 8305 has it (connect_addresses), proxies through
// libcurl's tunnels.
class SystemTransport : public WhoisTransport {
 public:
  explicit SystemTransport(ProxyRoute route = {}) : route_(std::move(route)) {}

  const ProxyRoute& route() const override { return route_; }
  Result<std::vector<SocketAddress>> resolve(std::string_view host, uint16_t port,
                                             const LookupDeadline& deadline) override;
  Result<TcpStream> connect(const std::vector<SocketAddress>& addresses,
                            const LookupDeadline& deadline) override;
  Result<TcpStream> connect(std::string_view host, uint16_t port, const LookupDeadline& deadline,
                            const VerboseLog& log) override;

 private:
  ProxyRoute route_;
};

// The proxy that a connection to `host` takes under `route`, saying so in
// `log`; none: directly (the log says so when NO_PROXY exempted the host).
const ProxyUrl* proxy_for_connection(const ProxyRoute& route, std::string_view host,
                                     const VerboseLog& log);

// Direct connections through the system's sockets, for what runs outside
// a session (benchmarks, tools).
WhoisTransport& direct_transport();

}  // namespace regscope
