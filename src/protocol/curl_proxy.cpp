#include "protocol/curl_proxy.hpp"

#include <array>
#include <string>

namespace regscope {
namespace {

long curl_proxy_type(ProxyScheme scheme) {
  switch (scheme) {
    case ProxyScheme::Http:
      return CURLPROXY_HTTP;
    case ProxyScheme::Https:
      return CURLPROXY_HTTPS;
    case ProxyScheme::Socks4:
      return CURLPROXY_SOCKS4;
    case ProxyScheme::Socks4a:
      return CURLPROXY_SOCKS4A;
    case ProxyScheme::Socks5:
      return CURLPROXY_SOCKS5;
    case ProxyScheme::Socks5h:
      return CURLPROXY_SOCKS5_HOSTNAME;
  }
  return CURLPROXY_HTTP;
}

// RFC 1928's words for the replies of a SOCKS5 server that would not
// connect, by curl's name for them, and whether the server it was asked
// for is what failed (rather than the proxy's own rules or abilities).
struct SocksReply {
  CURLproxycode code;
  int number;
  const char* text;
  bool server_unreachable;
};

constexpr std::array<SocksReply, 8> SOCKS_REPLIES = {{
    {CURLPX_REPLY_GENERAL_SERVER_FAILURE, 1, "general SOCKS server failure", true},
    {CURLPX_REPLY_NOT_ALLOWED, 2, "connection not allowed by ruleset", false},
    {CURLPX_REPLY_NETWORK_UNREACHABLE, 3, "network unreachable", true},
    {CURLPX_REPLY_HOST_UNREACHABLE, 4, "host unreachable", true},
    {CURLPX_REPLY_CONNECTION_REFUSED, 5, "connection refused", true},
    {CURLPX_REPLY_TTL_EXPIRED, 6, "TTL expired", true},
    {CURLPX_REPLY_COMMAND_NOT_SUPPORTED, 7, "command not supported", false},
    {CURLPX_REPLY_ADDRESS_TYPE_NOT_SUPPORTED, 8, "address type not supported", false},
}};

// The SOCKS4 replies (91 to 93) that curl tells apart.
struct Socks4Reply {
  CURLproxycode code;
  const char* text;
};

constexpr std::array<Socks4Reply, 3> SOCKS4_REPLIES = {{
    {CURLPX_REQUEST_FAILED, "SOCKS4 reply 91: request rejected or failed"},
    {CURLPX_IDENTD, "SOCKS4 reply 92: the proxy cannot reach our identd"},
    {CURLPX_IDENTD_DIFFER, "SOCKS4 reply 93: identd gave another user"},
}};

constexpr const char* ASKS_FOR_LOGIN = "The proxy asks for a user name and password";
constexpr const char* REFUSED_LOGIN = "The proxy refused the user name and password";

Error refused(std::string_view target, const std::string& why, bool server_unreachable,
              std::string_view reason) {
  return Error{"The proxy refused the connection to " + std::string(target) + " (" + why + ")",
               std::string(reason),
               server_unreachable ? ErrorKind::ProxyCannotReachServer : ErrorKind::ProxyUnusable};
}

std::optional<Error> socks_failure(CURLproxycode code, const ProxyUrl& proxy,
                                   std::string_view target, std::string_view reason) {
  for (const auto& reply : SOCKS_REPLIES) {
    if (reply.code == code) {
      return refused(target, "SOCKS reply " + std::to_string(reply.number) + ": " + reply.text,
                     reply.server_unreachable, reason);
    }
  }
  for (const auto& reply : SOCKS4_REPLIES) {
    if (reply.code == code) return refused(target, reply.text, true, reason);
  }
  switch (code) {
    case CURLPX_REPLY_UNASSIGNED:
      return refused(target, "a SOCKS reply of no known meaning", false, reason);
    case CURLPX_NO_AUTH:
      if (!proxy.user) return Error{ASKS_FOR_LOGIN, std::string(reason), ErrorKind::ProxyUnusable};
      return Error{
          "The proxy takes no user name and password, only a way of logging in that "
          "regscope does not offer",
          std::string(reason), ErrorKind::ProxyUnusable};
    case CURLPX_USER_REJECTED:
      return Error{REFUSED_LOGIN, std::string(reason), ErrorKind::ProxyUnusable};
    default:
      return Error{"The proxy " + proxy.endpoint() + " failed: " + std::string(reason),
                   std::string(reason), ErrorKind::ProxyUnusable};
  }
}

std::optional<Error> connect_failure(long status, const ProxyUrl& proxy, std::string_view target,
                                     std::string_view reason) {
  constexpr long PROXY_AUTHENTICATION_REQUIRED = 407;
  constexpr long UNAUTHORIZED = 401;
  if (status == PROXY_AUTHENTICATION_REQUIRED || (status == UNAUTHORIZED && proxy.user)) {
    return Error{proxy.user ? REFUSED_LOGIN : ASKS_FOR_LOGIN, std::string(reason),
                 ErrorKind::ProxyUnusable};
  }
  // 5xx: the proxy took the request and could not carry it out.
  return refused(target, "HTTP status " + std::to_string(status), status >= 500, reason);
}

}  // namespace

void set_proxy_options(const CurlLibrary& curl, CURL* easy, const ProxyUrl* proxy) {
  // Empty, both: no proxy and no NO_PROXY of libcurl's, and no variable
  // of the environment read by it either. Our settings decide.
  curl.easy_setopt(easy, CURLOPT_NOPROXY, "");
  if (!proxy) {
    curl.easy_setopt(easy, CURLOPT_PROXY, "");
    return;
  }
  curl.easy_setopt(easy, CURLOPT_PROXY, proxy->shown().c_str());
  curl.easy_setopt(easy, CURLOPT_PROXYTYPE, curl_proxy_type(proxy->scheme));
  if (proxy->user) {
    curl.easy_setopt(easy, CURLOPT_PROXYUSERNAME, proxy->user->c_str());
    curl.easy_setopt(easy, CURLOPT_PROXYPASSWORD, proxy->password.value_or("").c_str());
  }
  // A tunnel even for a plain http URL: the proxy sees where we connect,
  // never what we send.
  if (proxy->scheme == ProxyScheme::Http || proxy->scheme == ProxyScheme::Https) {
    curl.easy_setopt(easy, CURLOPT_HTTPPROXYTUNNEL, 1L);
  }
}

std::optional<Error> proxy_failure(const CurlLibrary& curl, CURL* easy, CURLcode code,
                                   const ProxyUrl& proxy, std::string_view target,
                                   std::string_view reason) {
  const std::string cannot_connect = "Cannot connect to proxy " + proxy.endpoint();
  long connect_status = 0;
  curl.easy_getinfo(easy, CURLINFO_HTTP_CONNECTCODE, &connect_status);
  if (connect_status != 0 && (connect_status < 200 || connect_status > 299)) {
    return connect_failure(connect_status, proxy, target, reason);
  }
  switch (code) {
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
      return Error{cannot_connect, std::string(reason), ErrorKind::ProxyUnusable};
    case CURLE_OPERATION_TIMEDOUT: {
      // Before the proxy took the connection, the proxy is what failed;
      // after, the server it was asked for did not answer it in time.
      curl_off_t connected = 0;
      curl.easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connected);
      if (connected == 0)
        return Error{cannot_connect, std::string(reason), ErrorKind::ProxyUnusable};
      return Error{"The proxy did not reach " + std::string(target) + " in time",
                   std::string(reason), ErrorKind::ProxyCannotReachServer};
    }
    case CURLE_PROXY: {
      long detail = CURLPX_OK;
      curl.easy_getinfo(easy, CURLINFO_PROXY_ERROR, &detail);
      return socks_failure(static_cast<CURLproxycode>(detail), proxy, target, reason);
    }
    default:
      return std::nullopt;
  }
}

}  // namespace regscope
