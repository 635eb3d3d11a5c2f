#include "protocol/proxy_url.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "text/ascii.hpp"

namespace regscope {
namespace {

constexpr std::string_view SCHEME_SEPARATOR = "://";
constexpr uint16_t DEFAULT_PROXY_PORT = 1080;
constexpr uint16_t DEFAULT_HTTPS_PROXY_PORT = 443;
constexpr size_t MAX_HOST_NAME = 253;

constexpr std::array<std::pair<std::string_view, ProxyScheme>, 6> SCHEMES = {{
    {"http", ProxyScheme::Http},
    {"https", ProxyScheme::Https},
    {"socks4", ProxyScheme::Socks4},
    {"socks4a", ProxyScheme::Socks4a},
    {"socks5", ProxyScheme::Socks5},
    {"socks5h", ProxyScheme::Socks5h},
}};

Error malformed(std::string_view problem, std::string_view text) {
  std::string message = "The proxy URL " + std::string(problem) + ": " + masked_proxy_text(text);
  return Error{message, std::string(problem)};
}

int hex_value(char c) {
  if (is_ascii_digit(c)) return c - '0';
  const char lower = ascii_lower(c);
  if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
  return -1;
}

// RFC 3986 percent-decoding; none for a "%" without two hex digits after
// it, an unencoded control byte or blank, or a NUL byte, which no C string
// can carry to the proxy.
std::optional<std::string> percent_decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto raw = static_cast<unsigned char>(text[i]);
    // Unencoded, only what a URL may hold: no control bytes, no blanks.
    if (raw <= 0x20 || raw == 0x7f) return std::nullopt;
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hex_value(text[i + 1]);
    const int low = hex_value(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    const char decoded = static_cast<char>(high * 16 + low);
    if (decoded == '\0') return std::nullopt;
    out += decoded;
    i += 2;
  }
  return out;
}

std::optional<uint16_t> port_number(std::string_view text) {
  const auto value = parse_decimal(text, 5, 65535);
  if (!value || *value == 0) return std::nullopt;
  return static_cast<uint16_t>(*value);
}

bool is_ipv6_literal(std::string_view host) {
  // inet_pton would stop at a NUL and take what came before it.
  if (host.find('\0') != std::string_view::npos) return false;
  const std::string text(host);
  in6_addr address{};
  return inet_pton(AF_INET6, text.c_str(), &address) == 1;
}

}  // namespace

bool is_url_host_name(std::string_view host) {
  const auto allowed = [](char c) {
    return is_ascii_letter(c) || is_ascii_digit(c) || c == '.' || c == '-' || c == '_';
  };
  return !host.empty() && host.size() <= MAX_HOST_NAME && host.front() != '.' &&
         host.front() != '-' && std::all_of(host.begin(), host.end(), allowed);
}

std::string ProxyUrl::shown() const {
  return std::string(scheme_name()) + "://" + endpoint();
}

std::string ProxyUrl::endpoint() const {
  const bool bracketed = host.find(':') != std::string::npos;
  return (bracketed ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

bool ProxyUrl::resolves_names() const {
  return scheme != ProxyScheme::Socks4 && scheme != ProxyScheme::Socks5;
}

std::string_view ProxyUrl::scheme_name() const {
  for (const auto& [name, value] : SCHEMES) {
    if (value == scheme) return name;
  }
  return "http";
}

std::string masked_proxy_text(std::string_view text) {
  std::string visible(text);
  // A scheme holds no "@": one before the "://" is a login's.
  const size_t separator = text.find(SCHEME_SEPARATOR);
  const bool has_scheme = separator != std::string_view::npos && separator < text.find('@');
  const size_t start = has_scheme ? separator + SCHEME_SEPARATOR.size() : 0;
  const size_t at = text.rfind('@');
  if (at != std::string_view::npos && at >= start) {
    visible = std::string(text.substr(0, start)) + "***" + std::string(text.substr(at));
  }
  std::string out;
  out.reserve(visible.size());
  for (const char c : visible) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7f) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

Result<ProxyUrl> parse_proxy_url(std::string_view text) {
  ProxyUrl proxy;
  std::string_view rest = text;
  if (const size_t separator = text.find(SCHEME_SEPARATOR); separator != std::string_view::npos) {
    const std::string scheme = ascii_lower(text.substr(0, separator));
    const auto known = std::find_if(SCHEMES.begin(), SCHEMES.end(),
                                    [&](const auto& entry) { return entry.first == scheme; });
    if (known == SCHEMES.end()) {
      return malformed(
          "has an unsupported scheme (use http, https, socks4, socks4a, socks5 or socks5h)", text);
    }
    proxy.scheme = known->second;
    rest.remove_prefix(separator + SCHEME_SEPARATOR.size());
  }
  proxy.port = proxy.scheme == ProxyScheme::Https ? DEFAULT_HTTPS_PROXY_PORT : DEFAULT_PROXY_PORT;

  // The authority ends where a path, query or fragment would start; a
  // password may hold any of those characters only percent-encoded.
  const size_t authority_end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authority_end);
  if (authority_end != std::string_view::npos && rest.substr(authority_end) != "/") {
    return malformed("has a path, query or fragment after the host", text);
  }

  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
    const std::string_view userinfo = authority.substr(0, at);
    authority.remove_prefix(at + 1);
    const size_t colon = userinfo.find(':');
    auto user = percent_decoded(userinfo.substr(0, colon));
    std::optional<std::string> password;
    if (colon != std::string_view::npos) {
      password = percent_decoded(userinfo.substr(colon + 1));
      if (!password)
        return malformed("has a user name or password that is not percent-encoded right", text);
    }
    if (!user)
      return malformed("has a user name or password that is not percent-encoded right", text);
    if (user->size() > MAX_PROXY_CREDENTIAL_BYTES ||
        (password && password->size() > MAX_PROXY_CREDENTIAL_BYTES)) {
      return malformed("has a user name or password longer than 255 bytes", text);
    }
    const bool socks4 = proxy.scheme == ProxyScheme::Socks4 || proxy.scheme == ProxyScheme::Socks4a;
    if (socks4 && password) {
      return malformed("gives a password, which SOCKS4 has no way to send", text);
    }
    if (!user->empty() || password) {
      proxy.user = std::move(user);
      proxy.password = std::move(password);
    }
  }

  std::string_view host = authority;
  std::string_view port;
  bool has_port = false;
  if (!host.empty() && host.front() == '[') {
    const size_t close = host.find(']');
    if (close == std::string_view::npos) return malformed("has an unclosed \"[\"", text);
    const std::string_view after = host.substr(close + 1);
    if (!after.empty() && after.front() != ':') {
      return malformed("has something other than a port after \"]\"", text);
    }
    has_port = !after.empty();
    port = has_port ? after.substr(1) : std::string_view{};
    host = host.substr(1, close - 1);
    if (!is_ipv6_literal(host)) {
      return malformed("has something other than an IPv6 address in brackets", text);
    }
  } else if (const size_t colon = host.rfind(':'); colon != std::string_view::npos) {
    has_port = true;
    port = host.substr(colon + 1);
    host = host.substr(0, colon);
    if (host.find(':') != std::string_view::npos) {
      return malformed("has an IPv6 address without brackets", text);
    }
  }
  if (host.empty()) return malformed("names no host", text);
  if (!is_ipv6_literal(host) && !is_url_host_name(host)) {
    return malformed("has a host that is not a host name or an IP address", text);
  }
  if (has_port) {
    const auto number = port_number(port);
    if (!number) return malformed("has a port that is not a number from 1 to 65535", text);
    proxy.port = *number;
  }
  proxy.host = std::string(host);
  return proxy;
}

}  // namespace regscope
