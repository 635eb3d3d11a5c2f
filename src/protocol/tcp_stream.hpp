#pragma once

// TCP client sockets: resolve, connect (several addresses raced, RFC 8305),
// time-outs, whole-buffer send and bounded read-to-end, each within a
// deadline. A failure's message is the system's error text and its cause
// says, for a user, what happened and where ("connection refused by
// 192.0.2.7:43"); callers wrap both in their own user-facing message.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/socket_address.hpp"
#include "text/deadline.hpp"
#include "text/result.hpp"

namespace regscope {

// No registry sends an answer this large, and holding one already costs
// gigabytes once the output stages have copied it.
inline constexpr size_t MAX_ANSWER_BYTES = size_t{1} << 30;

// The longest a lookup waits for connections to one host, in all: its name
// resolved and its addresses connected.
inline constexpr std::chrono::milliseconds HOST_CONNECT_BUDGET{10000};

// An owned, connected socket; closed when destroyed.
class TcpStream {
 public:
  TcpStream() = default;
  explicit TcpStream(int fd, SocketAddress peer = {}) : fd_(fd), peer_(peer) {}
  TcpStream(TcpStream&& other) noexcept
      : fd_(std::exchange(other.fd_, -1)),
        peer_(other.peer_),
        read_timeout_(other.read_timeout_),
        write_timeout_(other.write_timeout_) {}
  TcpStream& operator=(TcpStream&& other) noexcept;
  TcpStream(const TcpStream&) = delete;
  TcpStream& operator=(const TcpStream&) = delete;
  ~TcpStream();

  int fd() const { return fd_; }
  // The address connected to, as the system reports the other end (a
  // connect to 0.0.0.0 reaches 127.0.0.1).
  const SocketAddress& peer() const { return peer_; }
  // Gives the socket up to the caller, who closes it.
  int release() { return std::exchange(fd_, -1); }

  // SO_RCVTIMEO / SO_SNDTIMEO.
  Result<void> set_read_timeout(std::chrono::milliseconds timeout);
  Result<void> set_write_timeout(std::chrono::milliseconds timeout);

  // Sends every byte, retrying after signals; a send that accepts nothing
  // fails with "failed to write whole buffer".
  Result<void> write_all(std::string_view data);

  // Reads until the peer closes. Each receive waits at most the read
  // time-out ("Resource temporarily unavailable" when it passes), and, with
  // a deadline, the whole read ends there ("Connection timed out"), however
  // steadily the peer trickles. More than `limit` bytes fail the read with
  // a cause naming the limit. Any failure discards what was read.
  Result<std::string> read_to_end(size_t limit = MAX_ANSWER_BYTES,
                                  const std::optional<LookupDeadline>& deadline = std::nullopt);

  // The same, handing each receive's bytes to `take` instead of holding
  // them, until the peer closes or `take` returns false (then the rest is
  // not read). The time `take` spends is not the peer's: it does not count
  // against the deadline, so that a reader who holds up our output (a
  // pager) does not make the server late.
  Result<void> read_in_pieces(size_t limit, const std::optional<LookupDeadline>& deadline,
                              const std::function<bool(std::string_view bytes)>& take);

 private:
  Result<std::string> read_to_end_unguarded(size_t limit,
                                            const std::optional<LookupDeadline>& deadline);
  // Waits until a receive has something to take, within the read time-out
  // and the deadline (`pause` later than it says).
  Result<void> wait_to_receive(const std::optional<LookupDeadline>& deadline,
                               SteadyTime::duration pause, bool got_some) const;
  // What a failed receive means (errno), or none for the end of the stream.
  std::optional<Error> receive_failure(bool got_some) const;

  int fd_ = -1;
  SocketAddress peer_;
  // As set with set_read_timeout: the waits of a read with a deadline keep
  // to it too, and a failure names it.
  std::optional<std::chrono::milliseconds> read_timeout_;
  std::optional<std::chrono::milliseconds> write_timeout_;
};

// The socket addresses of `host` (a name, or an IP literal without
// brackets) on `port`, by `deadline`: an IP literal is used directly; a
// name is looked up by the process's resolver (name_resolver), for stream
// sockets of any family, in the resolver's order.
Result<std::vector<SocketAddress>> resolve(
    std::string_view host, uint16_t port,
    const LookupDeadline& deadline = LookupDeadline::after(HOST_CONNECT_BUDGET));

// How long an attempt to connect has to itself before the next address is
// tried beside it.
inline constexpr std::chrono::milliseconds ATTEMPT_DELAY{250};

// The order in which addresses are tried: the families alternate, starting
// with the family of the first address, each family in the resolver's order.
std::vector<SocketAddress> interleave_families(const std::vector<SocketAddress>& addresses);

// Connects to the first address that accepts, racing them as RFC 8305 has
// it: attempts start one after another in `interleave_families` order, the
// next one `attempt_delay` after the last or at once when it fails; earlier
// attempts keep running, the first connection wins and the others are
// closed. Without any, the error of the last attempt to end, or a time-out
// ("Connection timed out", naming the bound of `stop`) for those still
// running at `stop`, or "could not resolve to any addresses".
Result<TcpStream> connect_addresses(
    const std::vector<SocketAddress>& addresses,
    const LookupDeadline& stop = LookupDeadline::after(HOST_CONNECT_BUDGET),
    std::chrono::milliseconds attempt_delay = ATTEMPT_DELAY);

// A socket address for a numeric IPv4/IPv6 literal and a port.
Result<SocketAddress> numeric_address(const std::string& host, uint16_t port);

}  // namespace regscope
