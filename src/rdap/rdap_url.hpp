#pragma once

// Which URLs an RDAP lookup may request. RDAP runs over HTTPS; plain HTTP
// is accepted only towards a loopback address, where the tests and local
// mirrors live, and a URL that an answer hands us (a redirect, a bootstrap
// entry, a link) may lead to loopback only from loopback.

#include <optional>
#include <string>
#include <string_view>

namespace regscope {

struct UrlParts {
  std::string scheme;  // lower case
  std::string host;    // lower case; an IPv6 literal without brackets
  std::string port;    // as written, or the scheme's own (443 for https)
};

// The scheme and host of an absolute URL; none when it does not parse.
std::optional<UrlParts> parse_url(std::string_view url);

// An IP literal in 127.0.0.0/8 or ::1 (no name is looked up).
bool is_loopback_host(std::string_view host);

// https, or http to a loopback address.
bool is_permitted_url(std::string_view url);

// Whether a URL named by what `from` served may be requested: https to a
// remote host, or http or https to loopback when `from` is on loopback.
bool may_follow(std::string_view from, std::string_view to);

// Whether a path can be added to `url`: one with a query or a fragment
// ("?", "#", which a URL never holds but as those) would take the path
// into them.
bool is_base_url(std::string_view url);

// `base` and `path` joined by exactly one "/".
std::string join_url(std::string_view base, std::string_view path);

}  // namespace regscope
