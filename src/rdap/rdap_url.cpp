/*
 * Parses URLs with libcurl and decides from their scheme and host which ones may be requested.
 * parse_url cuts a URL into lower-case parts, and is_permitted_url and may_follow judge those
 * parts, so a URL that does not parse is refused by both. The loopback test reads the host text
 * alone and needs it without brackets, as parse_url leaves it. The last two functions work on
 * plain text and build request URLs.
 */
#include "rdap/rdap_url.hpp"

#include <arpa/inet.h>

#include <memory>

#include "protocol/curl_library.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

std::optional<std::string> url_part(const CurlLibrary& curl, CURLU* handle, CURLUPart part,
                                    unsigned flags = 0) {
  // libcurl allocates this string, so it goes back through libcurl's own free once the copy is
  // made.
  char* raw = nullptr;
  if (curl.url_get(handle, part, &raw, flags) != CURLUE_OK) return std::nullopt;
  const std::unique_ptr<char, decltype(curl.free)> owned(raw, curl.free);
  return std::string(raw);
}

}  // namespace

std::optional<UrlParts> parse_url(std::string_view url) {
  // Without libcurl no URL can be requested: none is one to take.
  const auto library = curl_library();
  if (!library) return std::nullopt;
  const CurlLibrary& curl = *library.value();
  const std::unique_ptr<CURLU, decltype(curl.url_cleanup)> handle(curl.url(), curl.url_cleanup);
  if (!handle) return std::nullopt;
  // Only absolute URLs with a scheme that names itself: no guessing.
  if (curl.url_set(handle.get(), CURLUPART_URL, std::string(url).c_str(),
                   CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return std::nullopt;
  }
  auto scheme = url_part(curl, handle.get(), CURLUPART_SCHEME);
  auto host = url_part(curl, handle.get(), CURLUPART_HOST);
  if (!scheme || !host) return std::nullopt;
  std::string bare = *host;
  // inet_pton takes an IPv6 literal only without brackets: "[::1]" becomes "::1".
  if (bare.size() >= 2 && bare.front() == '[' && bare.back() == ']') {
    bare = bare.substr(1, bare.size() - 2);
  }
  auto port = url_part(curl, handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  return UrlParts{to_lower(*scheme), to_lower(bare), port.value_or("")};
}

bool is_loopback_host(std::string_view host) {
  const std::string text(host);
  in_addr v4{};
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
    return (ntohl(v4.s_addr) >> 24) == 127;
  }
  in6_addr v6{};
  return inet_pton(AF_INET6, text.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

bool is_permitted_url(std::string_view url) {
  const auto parts = parse_url(url);
  if (!parts) return false;
  return parts->scheme == "https" || (parts->scheme == "http" && is_loopback_host(parts->host));
}

bool may_follow(std::string_view from, std::string_view to) {
  const auto target = parse_url(to);
  if (!target || (target->scheme != "https" && target->scheme != "http")) return false;
  // A remote answer must not steer us at services of this machine.
  if (is_loopback_host(target->host)) {
    const auto origin = parse_url(from);
    return origin && is_loopback_host(origin->host);
  }
  return target->scheme == "https";
}

bool is_base_url(std::string_view url) {
  return url.find_first_of("?#") == std::string_view::npos;
}

std::string join_url(std::string_view base, std::string_view path) {
  std::string url(base);
  if (url.empty() || url.back() != '/') url += '/';
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  url += path;
  return url;
}

}  // namespace regscope
