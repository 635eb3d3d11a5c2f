#pragma once

// WHOIS servers for tests, with nothing on the network and no real time
// spent: a transport whose connections are socketpairs, the far end of
// each answered by a script of the fixture servers (fixture_server.hpp),
// each step at its time on a FrozenClock. A server that keeps silent, one
// that trickles, a host that drops every connection attempt and a name
// that is slow to resolve all cost the test nothing but the clock's
// reading.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fixture/fixture_server.hpp"
#include "protocol/whois_transport.hpp"
#include "support/test_clock.hpp"

namespace regscope::test_support {

class FakeWhoisNetwork : public WhoisTransport {
 public:
  explicit FakeWhoisNetwork(FrozenClock& clock) : clock_(clock) {}

  // address:port (an IP literal) answers every connection as `script` says.
  void serve(const std::string& address, uint16_t port, FixtureScript script);
  // Connection attempts to address:port go unanswered: each waits for as
  // long as it may.
  void black_hole(const std::string& address, uint16_t port);
  // `host` resolves to `address` after `delay`; a name not named here is
  // not known, and an address nothing serves refuses connections.
  void name(const std::string& host, const std::string& address,
            std::chrono::milliseconds delay = {});

  // What each connection to address:port sent, in the order of the
  // connections.
  std::vector<std::string> requests(const std::string& address, uint16_t port) const;

  const ProxyRoute& route() const override { return route_; }
  Result<std::vector<SocketAddress>> resolve(std::string_view host, uint16_t port,
                                             const LookupDeadline& deadline) override;
  Result<TcpStream> connect(const std::vector<SocketAddress>& addresses,
                            const LookupDeadline& deadline) override;
  Result<TcpStream> connect(std::string_view host, uint16_t port, const LookupDeadline& deadline,
                            const VerboseLog& log) override;

  struct Server;

 private:
  Result<TcpStream> open(const SocketAddress& address, const std::shared_ptr<Server>& server);

  FrozenClock& clock_;
  ProxyRoute route_;
  std::map<std::string, std::shared_ptr<Server>> servers_;  // by address:port
  struct Name {
    std::string address;
    std::chrono::milliseconds delay;
  };
  std::map<std::string, Name> names_;
  // The far ends, held open for as long as the network lives: a server
  // that holds a connection holds it until the test ends.
  std::vector<std::shared_ptr<void>> peers_;
};

}  // namespace regscope::test_support
