#pragma once

// A proxy as the user names it, in curl's spelling:
// [SCHEME://][USER[:PASSWORD]@]HOST[:PORT][/], where SCHEME is http,
// https, socks4, socks4a, socks5 or socks5h (http when absent), HOST a
// host name, an IPv4 address or an IPv6 address in brackets, and PORT
// 1080 when absent (443 for https), as curl has them. The user name and
// password are percent-decoded, sent to the proxy and never shown.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/result.hpp"

namespace regscope {

enum class ProxyScheme { Http, Https, Socks4, Socks4a, Socks5, Socks5h };

struct ProxyUrl {
  ProxyScheme scheme = ProxyScheme::Http;
  std::string host;  // an IPv6 address without its brackets
  uint16_t port = 1080;
  std::optional<std::string> user;
  std::optional<std::string> password;

  // "socks5h://HOST:PORT": what the verbose log and messages show, with no
  // user name or password.
  std::string shown() const;
  // "HOST:PORT", an IPv6 address in brackets.
  std::string endpoint() const;
  // Whether the proxy is handed the server's name and resolves it itself
  // (socks4a, socks5h, http, https); socks4 and socks5 take an address,
  // resolved here.
  bool resolves_names() const;
  // The scheme's name as written in a URL ("socks5h").
  std::string_view scheme_name() const;

  friend bool operator==(const ProxyUrl&, const ProxyUrl&) = default;
};

// The user name and password of SOCKS5 (RFC 1929) and the user id of
// SOCKS4 hold at most this many bytes.
inline constexpr size_t MAX_PROXY_CREDENTIAL_BYTES = 255;

// A host name as it may stand in a URL: ASCII letters, digits, dots,
// hyphens and underscores, not starting with a dot or hyphen, at most 253
// bytes.
bool is_url_host_name(std::string_view host);

// Reads a proxy URL. A text that is not one fails with a message that
// says what is wrong and shows the text with anything that may be a user
// name or password masked and control characters escaped; the message
// never holds the password.
Result<ProxyUrl> parse_proxy_url(std::string_view text);

// `text` as a message may show it: whatever lies between the scheme (or
// the start, when an "@" comes before any "://") and the last "@"
// replaced by "***", control and non-ASCII bytes as \xHH.
std::string masked_proxy_text(std::string_view text);

}  // namespace regscope
