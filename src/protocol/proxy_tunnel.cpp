#include "protocol/proxy_tunnel.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "protocol/curl_proxy.hpp"
#include "text/ascii.hpp"

namespace regscope {
namespace {

constexpr long ATTEMPT_DELAY_MS = 250;

std::string bracketed(std::string_view host) {
  if (host.find(':') == std::string_view::npos) return std::string(host);
  return "[" + std::string(host) + "]";
}

Error system_error(int error_number) {
  return Error{std::strerror(error_number), std::strerror(error_number)};
}

}  // namespace

ReachedServer TunnelTarget::reached() const {
  if (address) return ReachedServer::at(*address);
  return ReachedServer::named(host, port);
}

std::string TunnelTarget::endpoint() const {
  return bracketed(host) + ":" + std::to_string(port);
}

Result<TunnelTarget> tunnel_target(const ProxyUrl& proxy, std::string_view host, uint16_t port,
                                   const LookupDeadline& deadline) {
  const std::string text(host);
  const auto refused = [] {
    return Error{"not a host name a proxy can be given", "not a host name a proxy can be given"};
  };
  // inet_pton would stop at a NUL and take what came before it.
  if (host.find('\0') != std::string_view::npos) return refused();
  if (auto literal = numeric_address(text, port)) return TunnelTarget{text, port, literal.value()};
  if (!is_url_host_name(host)) return refused();
  if (proxy.resolves_names()) return TunnelTarget{text, port, std::nullopt};
  auto addresses = resolve(host, port, deadline);
  if (!addresses) return addresses.error();
  if (addresses.value().empty()) {
    return Error{"could not resolve to any addresses", "could not resolve to any addresses"};
  }
  // One SOCKS request carries one address: the resolver's first.
  const SocketAddress& first = addresses.value().front();
  char literal[64] = {};
  const void* raw =
      first.storage.ss_family == AF_INET
          ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in&>(first.storage).sin_addr)
          : static_cast<const void*>(
                &reinterpret_cast<const sockaddr_in6&>(first.storage).sin6_addr);
  if (!inet_ntop(first.storage.ss_family, raw, literal, sizeof literal)) {
    return system_error(errno);
  }
  return TunnelTarget{literal, port, first};
}

Result<TcpStream> open_tunnel(const ProxyUrl& proxy, const TunnelTarget& target,
                              std::chrono::milliseconds within) {
  // libcurl is opened here, the first time a run takes a tunnel.
  const auto library = curl_library();
  if (!library) {
    return Error{"The proxy " + proxy.endpoint() + " cannot be used: " + library.error().message,
                 library.error().cause, ErrorKind::ProxyUnusable};
  }
  const CurlLibrary& curl = *library.value();
  const std::unique_ptr<CURL, decltype(curl.easy_cleanup)> easy(curl.easy_init(),
                                                                curl.easy_cleanup);
  if (!easy) return Error{"cannot start libcurl", "curl_easy_init failed"};
  CURL* handle = easy.get();
  const std::string url = "http://" + target.endpoint() + "/";
  char reason[CURL_ERROR_SIZE] = {};
  // Zero would mean no limit at all to curl.
  const long limit = static_cast<long>(std::max<int64_t>(within.count(), 1));
  curl.easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl.easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http");
  curl.easy_setopt(handle, CURLOPT_CONNECT_ONLY, 1L);
  curl.easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, limit);
  curl.easy_setopt(handle, CURLOPT_TIMEOUT_MS, limit);
  curl.easy_setopt(handle, CURLOPT_HAPPY_EYEBALLS_TIMEOUT_MS, ATTEMPT_DELAY_MS);
  curl.easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  // The proxy's name is resolved within the time too, and a resolver that
  // has not answered by then is not waited for.
  curl.easy_setopt(handle, CURLOPT_QUICK_EXIT, 1L);
  curl.easy_setopt(handle, CURLOPT_ERRORBUFFER, reason);
  set_proxy_options(curl, handle, &proxy);

  const CURLcode code = curl.easy_perform(handle);
  if (code != CURLE_OK) {
    const std::string why = reason[0] ? reason : curl.easy_strerror(code);
    if (auto failure = proxy_failure(curl, handle, code, proxy, target.endpoint(), why))
      return *failure;
    return Error{"The proxy " + proxy.endpoint() + " failed: " + why, why,
                 ErrorKind::ProxyUnusable};
  }
  curl_socket_t socket = CURL_SOCKET_BAD;
  if (curl.easy_getinfo(handle, CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK ||
      socket == CURL_SOCKET_BAD) {
    return Error{"libcurl kept the tunnel's socket to itself", "no active socket"};
  }
  // Ours from here: libcurl closes its own descriptor when the handle goes.
  const int fd = ::fcntl(socket, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return system_error(errno);
  TcpStream stream(fd, target.address.value_or(SocketAddress{}));
  // The exchange waits with time-outs on a blocking socket.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return system_error(errno);
  return stream;
}

Result<TcpStream> tunnel_to(const ProxyUrl& proxy, std::string_view host, uint16_t port,
                            const LookupDeadline& stop) {
  auto target = tunnel_target(proxy, host, port, stop);
  if (!target) return target.error();
  return open_tunnel(proxy, target.value(), std::max(stop.left(), std::chrono::milliseconds(1)));
}

}  // namespace regscope
