#include "protocol/tcp_stream.hpp"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>

#include "text/text.hpp"

namespace regscope {
namespace {

Error system_error(int error_number) {
  return Error{std::strerror(error_number), std::strerror(error_number)};
}

Error plain_error(std::string text) {
  return Error{text, text};
}

Result<void> set_timeout(int fd, int option, std::chrono::milliseconds timeout) {
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
  tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
  if (setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv) != 0) return system_error(errno);
  return {};
}

std::optional<uint16_t> parse_port(std::string_view text) {
  uint16_t port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return port;
}

}  // namespace

TcpStream& TcpStream::operator=(TcpStream&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

TcpStream::~TcpStream() {
  if (fd_ >= 0) ::close(fd_);
}

Result<void> TcpStream::set_read_timeout(std::chrono::milliseconds timeout) {
  return set_timeout(fd_, SO_RCVTIMEO, timeout);
}

Result<void> TcpStream::set_write_timeout(std::chrono::milliseconds timeout) {
  return set_timeout(fd_, SO_SNDTIMEO, timeout);
}

Result<void> TcpStream::write_all(std::string_view data) {
  while (!data.empty()) {
    // MSG_NOSIGNAL: a peer that has gone away is an error value, not SIGPIPE.
    const ssize_t sent = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return system_error(errno);
    }
    if (sent == 0) return plain_error("failed to write whole buffer");
    data.remove_prefix(static_cast<size_t>(sent));
  }
  return {};
}

Result<std::string> TcpStream::read_to_end_utf8() {
  std::string buffer;
  char chunk[16384];
  for (;;) {
    const ssize_t received = ::recv(fd_, chunk, sizeof chunk, 0);
    if (received > 0) {
      buffer.append(chunk, static_cast<size_t>(received));
      continue;
    }
    if (received == 0) break;
    if (errno == EINTR) continue;
    if (errno == ENOTCONN || errno == ESHUTDOWN) break;
    return system_error(errno);
  }
  if (!is_valid_utf8(buffer)) return plain_error("stream did not contain valid UTF-8");
  return buffer;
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

Result<std::vector<SocketAddress>> resolve_endpoint(std::string_view endpoint) {
  const size_t colon = endpoint.rfind(':');
  if (colon == std::string_view::npos) return plain_error("invalid socket address");
  const std::string host(endpoint.substr(0, colon));
  const auto port = parse_port(endpoint.substr(colon + 1));
  if (!port) return plain_error("invalid port value");

  // An IPv4 literal with its port is a socket address as it stands.
  in_addr ipv4{};
  if (inet_pton(AF_INET, host.c_str(), &ipv4) == 1) {
    auto address = numeric_address(host, *port);
    if (!address) return address.error();
    return std::vector<SocketAddress>{address.value()};
  }

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (const int status = getaddrinfo(host.c_str(), nullptr, &hints, &found); status != 0) {
    std::string text = status == EAI_SYSTEM ? std::strerror(errno) : gai_strerror(status);
    return plain_error(std::move(text));
  }
  std::vector<SocketAddress> addresses;
  for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    if (entry->ai_family != AF_INET && entry->ai_family != AF_INET6) continue;
    SocketAddress address;
    std::memcpy(&address.storage, entry->ai_addr, entry->ai_addrlen);
    address.length = static_cast<socklen_t>(entry->ai_addrlen);
    if (entry->ai_family == AF_INET) {
      reinterpret_cast<sockaddr_in*>(&address.storage)->sin_port = htons(*port);
    } else {
      reinterpret_cast<sockaddr_in6*>(&address.storage)->sin6_port = htons(*port);
    }
    addresses.push_back(address);
  }
  freeaddrinfo(found);
  return addresses;
}

Result<TcpStream> connect_addresses(const std::vector<SocketAddress>& addresses) {
  std::optional<Error> last_error;
  for (const auto& address : addresses) {
    const int fd = ::socket(address.storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
      last_error = system_error(errno);
      continue;
    }
    TcpStream stream(fd);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address.storage), address.length) == 0) {
      return stream;
    }
    last_error = system_error(errno);
  }
  if (last_error) return *last_error;
  return plain_error("could not resolve to any addresses");
}

Result<TcpStream> connect_endpoint(std::string_view endpoint) {
  auto addresses = resolve_endpoint(endpoint);
  if (!addresses) return addresses.error();
  return connect_addresses(addresses.value());
}

}  // namespace regscope
