#include "protocol/tcp_stream.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include "protocol/name_resolution.hpp"
#include "text/text_buffer.hpp"

namespace regscope {
namespace {

Error system_error(int error_number) {
  return Error{std::strerror(error_number), std::strerror(error_number)};
}

Error plain_error(std::string text, ErrorKind kind = ErrorKind::Local) {
  return Error{text, text, kind};
}

// A failure of the connection to `peer`, in the words a user reads.
Error connection_failure(int error_number, const SocketAddress& peer) {
  const std::string text = std::strerror(error_number);
  const std::string where = address_text(peer);
  switch (error_number) {
    case ECONNREFUSED:
      return Error{text, "connection refused by " + where, ErrorKind::Refused};
    case ECONNRESET:
      return Error{text, "connection reset by " + where, ErrorKind::Unreachable};
    case EPIPE:
      return Error{text, "connection closed by " + where, ErrorKind::Unreachable};
    case ENETUNREACH:
    case EHOSTUNREACH:
    case ENETDOWN:
    case EHOSTDOWN:
    case EADDRNOTAVAIL:
    case ETIMEDOUT:
      return Error{text, "no route to " + where + " (" + text + ")", ErrorKind::Unreachable};
    default:
      return Error{text, text + " (" + where + ")", ErrorKind::Local};
  }
}

// A receive that waited its whole time-out for nothing.
Error receive_timed_out(std::optional<std::chrono::milliseconds> timeout, bool got_some) {
  const std::string within = timeout ? " within " + duration_text(*timeout) : "";
  return Error{std::strerror(EAGAIN), (got_some ? "no more of the answer" : "no answer") + within,
               ErrorKind::TimedOut};
}

Error deadline_passed(const LookupDeadline& deadline, bool got_some) {
  return Error{std::strerror(ETIMEDOUT),
               (got_some ? "no complete answer within " : "no answer within ") +
                   duration_text(deadline.bound()),
               ErrorKind::TimedOut};
}

Result<void> set_timeout(int fd, int option, std::chrono::milliseconds timeout) {
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
  tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
  if (setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv) != 0) return system_error(errno);
  return {};
}

// Most answers fit in the first read space, which costs a few pages. One
// that outgrows it is a large answer: it gets room for most large answers
// at once and grows in large steps from there, so that it costs few
// receives and few copies.
constexpr size_t SMALL_READ_CAPACITY = size_t{64} << 10;
constexpr size_t LARGE_READ_CAPACITY = size_t{64} << 20;
constexpr size_t READ_CHUNK = size_t{256} << 10;
constexpr size_t MIN_READ_SPACE = size_t{16} << 10;

// Moves `buffer` into a new allocation of `capacity` bytes, marked for huge
// pages before anything is copied into it: page faults are most of the
// cost of taking in a large answer.
void reserve_read_space(std::string& buffer, size_t capacity) {
  std::string larger;
  reserve_text(larger, capacity);
  larger.append(buffer);
  buffer = std::move(larger);
}

// Waits until `fd` has something to read: false when `wake` comes first.
Result<bool> wait_readable(int fd, SteadyTime wake, const MonotonicClock& clock) {
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    const int ready = clock.wait_for_sockets(&p, 1, wake);
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) return system_error(errno);
  }
}

// A non-blocking connect: the stream, and whether it is still in progress.
Result<std::pair<TcpStream, bool>> start_connect(const SocketAddress& address) {
  const int fd =
      ::socket(address.storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP);
  if (fd < 0) return system_error(errno);
  TcpStream stream(fd, address);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address.storage), address.length) == 0) {
    return std::pair{std::move(stream), false};
  }
  if (errno != EINPROGRESS) return connection_failure(errno, address);
  return std::pair{std::move(stream), true};
}

// The exchange itself uses blocking sockets with time-outs. The peer is
// taken from the system: the address dialled may not be the one reached.
Result<TcpStream> make_blocking(TcpStream stream) {
  const int flags = ::fcntl(stream.fd(), F_GETFL);
  if (flags < 0 || ::fcntl(stream.fd(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return system_error(errno);
  }
  SocketAddress peer;
  peer.length = sizeof peer.storage;
  if (::getpeername(stream.fd(), reinterpret_cast<sockaddr*>(&peer.storage), &peer.length) != 0) {
    return system_error(errno);
  }
  return TcpStream(stream.release(), peer);
}

}  // namespace

TcpStream& TcpStream::operator=(TcpStream&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    peer_ = other.peer_;
    read_timeout_ = other.read_timeout_;
    write_timeout_ = other.write_timeout_;
  }
  return *this;
}

TcpStream::~TcpStream() {
  if (fd_ >= 0) ::close(fd_);
}

Result<void> TcpStream::set_read_timeout(std::chrono::milliseconds timeout) {
  if (auto set = set_timeout(fd_, SO_RCVTIMEO, timeout); !set) return set;
  read_timeout_ = timeout;
  return {};
}

Result<void> TcpStream::set_write_timeout(std::chrono::milliseconds timeout) {
  if (auto set = set_timeout(fd_, SO_SNDTIMEO, timeout); !set) return set;
  write_timeout_ = timeout;
  return {};
}

Result<void> TcpStream::write_all(std::string_view data) {
  while (!data.empty()) {
    // MSG_NOSIGNAL: a peer that has gone away is an error value, not SIGPIPE.
    const ssize_t sent = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        const std::string within =
            write_timeout_ ? " within " + duration_text(*write_timeout_) : "";
        return Error{std::strerror(errno), "the server took none of the query" + within,
                     ErrorKind::TimedOut};
      }
      return connection_failure(errno, peer_);
    }
    if (sent == 0) return plain_error("failed to write whole buffer");
    data.remove_prefix(static_cast<size_t>(sent));
  }
  return {};
}

Result<std::string> TcpStream::read_to_end(size_t limit,
                                           const std::optional<LookupDeadline>& deadline) {
  // Under a memory limit, a large answer can outgrow what may be allocated
  // before it reaches `limit`: a failed read like any other.
  try {
    return read_to_end_unguarded(limit, deadline);
  } catch (const std::bad_alloc&) {
    return plain_error("the answer does not fit in memory");
  }
}

Result<std::string> TcpStream::read_to_end_unguarded(
    size_t limit, const std::optional<LookupDeadline>& deadline) {
  std::string buffer;
  // The bytes between `used` and the end of `buffer` are read space,
  // zeroed once as it is added.
  buffer.resize(std::min(limit + 1, SMALL_READ_CAPACITY));
  size_t used = 0;
  for (;;) {
    if (auto ready = wait_to_receive(deadline, {}, used > 0); !ready) return ready.error();
    if (buffer.size() - used < MIN_READ_SPACE && buffer.size() <= limit) {
      const size_t wanted = std::min(buffer.size() + READ_CHUNK, limit + 1);
      if (wanted > buffer.capacity()) {
        const size_t larger =
            buffer.capacity() < LARGE_READ_CAPACITY ? LARGE_READ_CAPACITY : 2 * buffer.capacity();
        reserve_read_space(buffer, std::min(std::max(larger, wanted), limit + 1));
      }
      buffer.resize(wanted);
    }
    // One byte past the limit tells a full-size answer from a larger one.
    const size_t room = std::min(buffer.size() - used, limit + 1 - used);
    const ssize_t received = ::recv(fd_, buffer.data() + used, room, 0);
    if (received > 0) {
      used += static_cast<size_t>(received);
      if (used > limit) {
        return plain_error("the answer is larger than " + std::to_string(limit) + " bytes",
                           ErrorKind::InvalidAnswer);
      }
      continue;
    }
    if (received == 0) break;
    if (errno == EINTR) continue;
    if (auto failure = receive_failure(used > 0)) return *failure;
    break;
  }
  buffer.resize(used);
  return buffer;
}

Result<void> TcpStream::wait_to_receive(const std::optional<LookupDeadline>& deadline,
                                        SteadyTime::duration pause, bool got_some) const {
  if (!deadline) return {};
  // The receive must not block past the deadline, nor, waiting for the
  // deadline, forget the time-out of a single receive; when that passes
  // first, the error is the one the socket would give.
  const MonotonicClock& clock = deadline->clock();
  SteadyTime wake = deadline->at() + pause;
  bool receive_time_out = false;
  if (read_timeout_ && clock.now() + *read_timeout_ < wake) {
    wake = clock.now() + *read_timeout_;
    receive_time_out = true;
  }
  auto ready = wait_readable(fd_, wake, clock);
  if (!ready) return ready.error();
  if (!ready.value()) {
    return receive_time_out ? receive_timed_out(read_timeout_, got_some)
                            : deadline_passed(*deadline, got_some);
  }
  return {};
}

std::optional<Error> TcpStream::receive_failure(bool got_some) const {
  if (errno == ENOTCONN || errno == ESHUTDOWN) return std::nullopt;
  if (errno == EAGAIN || errno == EWOULDBLOCK) return receive_timed_out(read_timeout_, got_some);
  return connection_failure(errno, peer_);
}

Result<void> TcpStream::read_in_pieces(size_t limit, const std::optional<LookupDeadline>& deadline,
                                       const std::function<bool(std::string_view bytes)>& take) {
  std::string buffer(READ_CHUNK, '\0');
  size_t total = 0;
  SteadyTime::duration paused{};
  for (;;) {
    if (auto ready = wait_to_receive(deadline, paused, total > 0); !ready) return ready.error();
    // One byte past the limit tells a full-size answer from a larger one.
    const size_t room = std::min(buffer.size(), limit + 1 - total);
    const ssize_t received = ::recv(fd_, buffer.data(), room, 0);
    if (received > 0) {
      total += static_cast<size_t>(received);
      if (total > limit) {
        return plain_error("the answer is larger than " + std::to_string(limit) + " bytes",
                           ErrorKind::InvalidAnswer);
      }
      const SteadyTime before = deadline ? deadline->clock().now() : SteadyTime{};
      const bool more = take(std::string_view(buffer.data(), static_cast<size_t>(received)));
      if (deadline) paused += deadline->clock().now() - before;
      if (!more) return {};
      continue;
    }
    if (received == 0) return {};
    if (errno == EINTR) continue;
    if (auto failure = receive_failure(total > 0)) return *failure;
    return {};
  }
}

Result<SocketAddress> numeric_address(const std::string& host, uint16_t port) {
  SocketAddress address;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&address.storage);
  if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    address.length = sizeof(sockaddr_in);
    return address;
  }
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&address.storage);
  if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    address.length = sizeof(sockaddr_in6);
    return address;
  }
  return plain_error("invalid socket address");
}

Result<std::vector<SocketAddress>> resolve(std::string_view host_name, uint16_t port,
                                           const LookupDeadline& deadline) {
  const std::string host(host_name);
  // A literal with its port is a socket address as it stands; one with a
  // scope ("fe80::1%eth0") is the resolver's to read.
  if (auto address = numeric_address(host, port)) {
    return std::vector<SocketAddress>{address.value()};
  }
  return name_resolver().resolve(host, port, deadline);
}

std::vector<SocketAddress> interleave_families(const std::vector<SocketAddress>& addresses) {
  if (addresses.empty()) return {};
  const sa_family_t first_family = addresses.front().storage.ss_family;
  std::vector<SocketAddress> first;
  std::vector<SocketAddress> other;
  for (const auto& address : addresses) {
    (address.storage.ss_family == first_family ? first : other).push_back(address);
  }
  std::vector<SocketAddress> ordered;
  ordered.reserve(addresses.size());
  for (size_t i = 0; i < std::max(first.size(), other.size()); ++i) {
    if (i < first.size()) ordered.push_back(first[i]);
    if (i < other.size()) ordered.push_back(other[i]);
  }
  return ordered;
}

Result<TcpStream> connect_addresses(const std::vector<SocketAddress>& addresses,
                                    const LookupDeadline& stop,
                                    std::chrono::milliseconds attempt_delay) {
  const MonotonicClock& clock = stop.clock();
  const std::vector<SocketAddress> ordered = interleave_families(addresses);
  std::vector<TcpStream> running;  // connects in progress, oldest first
  size_t next = 0;
  SteadyTime next_start = clock.now();
  std::optional<Error> last_error;

  for (;;) {
    // Start attempts while it is time: at once when none is running.
    while (next < ordered.size() && (running.empty() || clock.now() >= next_start)) {
      auto started = start_connect(ordered[next++]);
      if (!started) {
        last_error = started.error();
        continue;
      }
      if (!started.value().second) return make_blocking(std::move(started.value().first));
      running.push_back(std::move(started.value().first));
      next_start = clock.now() + attempt_delay;
      break;
    }
    if (running.empty()) break;  // every address failed
    if (stop.passed()) {
      last_error = Error{std::strerror(ETIMEDOUT),
                         "no answer within " + duration_text(stop.bound()), ErrorKind::TimedOut};
      break;
    }

    const SteadyTime wake = next < ordered.size() ? std::min(stop.at(), next_start) : stop.at();
    std::vector<pollfd> polls;
    for (const auto& stream : running) polls.push_back({stream.fd(), POLLOUT, 0});
    const int ready = clock.wait_for_sockets(polls.data(), polls.size(), wake);
    if (ready < 0 && errno != EINTR) return system_error(errno);
    if (ready <= 0) continue;

    // Walk back to front so that removing an attempt keeps the indexes.
    for (size_t i = polls.size(); i-- > 0;) {
      if (polls[i].revents == 0) continue;
      int error = 0;
      socklen_t length = sizeof error;
      if (::getsockopt(polls[i].fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
      if (error == 0) return make_blocking(std::move(running[i]));
      last_error = connection_failure(error, running[i].peer());
      // The newest attempt failed: its successor need not wait.
      if (i + 1 == running.size()) next_start = clock.now();
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  if (last_error) return *last_error;
  return Error{"could not resolve to any addresses", "no address", ErrorKind::Unreachable};
}

}  // namespace regscope
