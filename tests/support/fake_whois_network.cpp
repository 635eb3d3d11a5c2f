/*
 * Plays WHOIS servers and name lookups inside the test process, with socket pairs for connections
 * and a frozen clock for time. A lookup turns a host into addresses and connecting matches those
 * against the registered servers; a match gets one end of a pair while a peer holds the other. The
 * peer acts only in callbacks scheduled on the clock, so its replies come when the clock runs
 * them. Lookups, connection attempts and peers share that one clock, and a delay in one uses up
 * the deadline of the next.
 */
#include "support/fake_whois_network.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "protocol/name_resolution.hpp"

namespace regscope::test_support {

struct FakeWhoisNetwork::Server {
  bool black_hole = false;
  FixtureScript script;
  // One entry per connection, in the order they were opened; it stays empty if the client sent
  // nothing.
  std::vector<std::string> requests;
};

namespace {

std::string key(const std::string& address, uint16_t port) {
  return address + ":" + std::to_string(port);
}

std::string key(const SocketAddress& address) {
  return address_text(address);
}

// The far end of one connection, played on the clock: it takes the
// request in, then replies as the script says.
class Peer : public std::enable_shared_from_this<Peer> {
 public:
  // index_ is taken before the body appends the entry, so it names this connection's own slot. It
  // reads server_, which is declared, and so initialised, earlier.
  Peer(int fd, std::shared_ptr<FakeWhoisNetwork::Server> server, FrozenClock& clock)
      : fd_(fd), server_(std::move(server)), clock_(clock), index_(server_->requests.size()) {
    server_->requests.emplace_back();
  }
  ~Peer() { close_end(); }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  // Once the client has sent what it sends before it waits.
  void start() {
    // shared_from_this() needs an owning shared_ptr, so this cannot move into the constructor.
    // Each callback holds such a pointer and keeps the peer alive until it has run.
    clock_.schedule({}, [self = shared_from_this()] { self->take_request(); });
  }

 private:
  void take_request() {
    // Peeked, not read: a reset must find the request unread, which is
    // what makes the client's end report ECONNRESET.
    char buffer[64 * 1024];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_PEEK);
    if (n == 0 || (n < 0 && errno != EAGAIN)) return close_end();
    std::string& received = server_->requests[index_];
    // Assigned, not appended: each peek starts again at the first unread byte, so appending would
    // repeat what earlier peeks saw.
    if (n > 0) received.assign(buffer, static_cast<size_t>(n));
    if (!request_complete(received)) {
      clock_.schedule(std::chrono::milliseconds(1),
                      [self = shared_from_this()] { self->take_request(); });
      return;
    }
    reply_ = reply_for(server_->script, received);
    clock_.schedule(server_->script.delay, [self = shared_from_this()] { self->reply(); });
  }

  void reply() {
    if (reply_.mode == ReplyMode::Reset) return close_end();
    // Taken in: an end closed with unread data resets the other.
    char buffer[64 * 1024];
    while (::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
    switch (reply_.mode) {
      case ReplyMode::AnswerAndClose:
      case ReplyMode::AnswerKeepOpen:
        pending_ = reply_.bytes;
        return send_pending();
      case ReplyMode::Trickle:
        return trickle();
      case ReplyMode::CloseWithoutAnswer:
        return close_end();
      // The end stays open and nothing more is scheduled, so the client is left waiting.
      case ReplyMode::Silent:
      case ReplyMode::Reset:
        return;
    }
  }

  // As much as the socket takes; the rest when the client has read it.
  void send_pending() {
    while (!pending_.empty()) {
      // MSG_NOSIGNAL turns a client that has already closed into an error return; SIGPIPE would
      // end the test process.
      const ssize_t sent = ::send(fd_, pending_.data(), pending_.size(), MSG_NOSIGNAL);
      if (sent < 0 && errno == EAGAIN) {
        clock_.schedule({}, [self = shared_from_this()] { self->send_pending(); });
        return;
      }
      if (sent <= 0) return close_end();
      pending_.erase(0, static_cast<size_t>(sent));
    }
    if (reply_.mode == ReplyMode::AnswerAndClose) close_end();
  }

  void trickle() {
    // The close comes one interval after the last byte: a reply of 3 bytes goes out at 0, 1 and 2
    // intervals and the end closes at 3.
    if (trickled_ == reply_.bytes.size()) return close_end();
    if (::send(fd_, &reply_.bytes[trickled_++], 1, MSG_NOSIGNAL) != 1) return close_end();
    clock_.schedule(TRICKLE_INTERVAL, [self = shared_from_this()] { self->trickle(); });
  }

  void close_end() {
    if (fd_ >= 0) ::close(fd_);
    // Makes a second call harmless, since the destructor closes again after any earlier close.
    fd_ = -1;
  }

  int fd_;
  std::shared_ptr<FakeWhoisNetwork::Server> server_;
  FrozenClock& clock_;
  size_t index_;
  FixtureReply reply_;
  std::string pending_;
  size_t trickled_ = 0;
};

}  // namespace

void FakeWhoisNetwork::serve(const std::string& address, uint16_t port, FixtureScript script) {
  auto server = std::make_shared<Server>();
  server->script = std::move(script);
  // Registering the same address again replaces the server and its recorded requests; peers
  // already connected keep the old one through their shared_ptr.
  servers_[key(address, port)] = std::move(server);
}

void FakeWhoisNetwork::black_hole(const std::string& address, uint16_t port) {
  auto server = std::make_shared<Server>();
  server->black_hole = true;
  servers_[key(address, port)] = std::move(server);
}

void FakeWhoisNetwork::name(const std::string& host, const std::string& address,
                            std::chrono::milliseconds delay) {
  names_[host] = {address, delay};
}

std::vector<std::string> FakeWhoisNetwork::requests(const std::string& address,
                                                    uint16_t port) const {
  const auto found = servers_.find(key(address, port));
  return found == servers_.end() ? std::vector<std::string>{} : found->second->requests;
}

Result<std::vector<SocketAddress>> FakeWhoisNetwork::resolve(std::string_view host, uint16_t port,
                                                             const LookupDeadline& deadline) {
  if (auto literal = numeric_address(std::string(host), port)) {
    return std::vector<SocketAddress>{literal.value()};
  }
  const auto found = names_.find(std::string(host));
  if (found == names_.end()) {
    return Error{"Name or service not known",
                 "no address for " + std::string(host) + " (name not known)",
                 ErrorKind::Unreachable};
  }
  // A delay equal to the time left already counts as too late: 5 s against 5 s fails, with the
  // clock moved to the deadline.
  if (found->second.delay >= deadline.left()) {
    clock_.skip(deadline.at() - clock_.now());
    return resolution_timed_out(host, deadline);
  }
  clock_.skip(found->second.delay);
  // The address given to name() must be numeric, as it is not looked up again.
  return std::vector<SocketAddress>{numeric_address(found->second.address, port).value()};
}

Result<TcpStream> FakeWhoisNetwork::open(const SocketAddress& address,
                                         const std::shared_ptr<Server>& server) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    return Error{std::strerror(errno), "socketpair failed"};
  }
  ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK);
  auto peer = std::make_shared<Peer>(ends[1], server, clock_);
  peer->start();
  // Keeps the peer after its last callback; without this, a silent or kept-open connection would
  // be closed by the destructor.
  peers_.push_back(std::move(peer));
  return TcpStream(ends[0], address);
}

Result<TcpStream> FakeWhoisNetwork::connect(const std::vector<SocketAddress>& addresses,
                                            const LookupDeadline& deadline) {
  if (addresses.empty()) {
    return Error{"could not resolve to any addresses", "no address", ErrorKind::Unreachable};
  }
  std::optional<Error> refused;
  bool dropped = false;
  for (const SocketAddress& address : addresses) {
    const auto found = servers_.find(key(address));
    if (found == servers_.end()) {
      refused = Error{std::strerror(ECONNREFUSED), "connection refused by " + key(address),
                      ErrorKind::Refused};
      continue;
    }
    if (!found->second->black_hole) return open(address, found->second);
    // The next address is tried when this one has not answered in time.
    dropped = true;
    clock_.skip(std::min<SteadyTime::duration>(ATTEMPT_DELAY, deadline.at() - clock_.now()));
  }
  // With no address dropped, each one was refused, so the last refusal is set. A single dropped
  // address makes the whole attempt last until the deadline and time out, even if others refused.
  if (!dropped) return *refused;
  clock_.skip(deadline.at() - clock_.now());
  return Error{std::strerror(ETIMEDOUT), "no answer within " + duration_text(deadline.bound()),
               ErrorKind::TimedOut};
}

Result<TcpStream> FakeWhoisNetwork::connect(std::string_view host, uint16_t port,
                                            const LookupDeadline& deadline, const VerboseLog&) {
  // Both steps get the same deadline: with 10 s allowed, a lookup of 4 s leaves 6 s for
  // connecting.
  auto addresses = resolve(host, port, deadline);
  if (!addresses) return addresses.error();
  return connect(addresses.value(), deadline);
}

}  // namespace regscope::test_support
