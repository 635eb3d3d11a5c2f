#pragma once

// The time a lookup may spend waiting for connections to one host, shared
// by every connection it opens there (the capability probe's and the
// query's): a host that drops connection attempts, or whose name the
// resolver does not answer, costs it once, not once per connection.

#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

#include "log/verbose_log.hpp"
#include "protocol/socket_address.hpp"
#include "protocol/tcp_stream.hpp"
#include "protocol/whois_transport.hpp"
#include "text/deadline.hpp"
#include "text/result.hpp"

namespace regscope {

// One lookup's, for one host: not shared between threads.
class ConnectBudget {
 public:
  // Connections of the budget go through `transport`.
  explicit ConnectBudget(WhoisTransport& transport,
                         std::chrono::milliseconds total = HOST_CONNECT_BUDGET)
      : transport_(&transport), total_(total), left_(total) {}

  // Rounded up, as a deadline's time left is.
  std::chrono::milliseconds left() const {
    return std::chrono::ceil<std::chrono::milliseconds>(left_);
  }

  WhoisTransport& transport() const { return *transport_; }

  // The transport's connect to `host`, giving up when the budget runs out
  // or at `deadline`, whichever comes first; the time it took is spent.
  // When the budget ran out first, the host is unreachable
  // (ErrorKind::Unreachable, naming the whole budget); when the deadline
  // did, the lookup timed out.
  Result<TcpStream> connect(std::string_view host, uint16_t port, const LookupDeadline& deadline,
                            const VerboseLog& log);
  // The same for addresses already resolved, and for resolving alone: a
  // caller that checks the addresses before it connects.
  Result<TcpStream> connect(const std::vector<SocketAddress>& addresses,
                            const LookupDeadline& deadline);
  Result<std::vector<SocketAddress>> resolve(std::string_view host, uint16_t port,
                                             const LookupDeadline& deadline);

 private:
  template <typename T, typename Step>
  Result<T> spend(const LookupDeadline& deadline, Step&& step);

  WhoisTransport* transport_;
  std::chrono::milliseconds total_;
  // Kept to the clock's tick: a host whose time goes to two connections
  // (the probe's and the query's) gets all of it, not a millisecond less
  // for each time its spending was rounded up.
  SteadyTime::duration left_;
};

}  // namespace regscope
