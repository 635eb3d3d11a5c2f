#pragma once

// Which server a connection reached, as "the same server" compares it:
// the address connected to, or, through a proxy, the target handed to the
// proxy (an address, or a name that only the proxy resolved).

#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/socket_address.hpp"

namespace regscope {

struct ReachedServer {
  SocketAddress address;  // empty (length 0) when a name was handed to a proxy
  std::string name;       // that name, in lower case without a final dot
  uint16_t port = 0;

  // The server at `address`.
  static ReachedServer at(const SocketAddress& address);
  // The server a proxy was asked for by `name` on `port`.
  static ReachedServer named(std::string_view name, uint16_t port);
};

// The same address and port (as same_endpoint has it), or the same name
// and port. A name and an address never compare equal: telling whether
// one stands for the other would take resolving the name here.
bool same_server(const ReachedServer& a, const ReachedServer& b);

}  // namespace regscope
