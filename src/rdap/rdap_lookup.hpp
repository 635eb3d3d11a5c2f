#pragma once

// One RDAP lookup: the service found through the bootstrap registry (or
// named by the user), the object asked for, the answer as text, and for a
// domain the registrar's own record when the registry's answer links to it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rdap/http_client.hpp"
#include "rdap/rdap_query.hpp"
#include "style/verbose_log.hpp"
#include "text/result.hpp"

namespace regscope {

inline constexpr size_t MAX_REDIRECTS_FOLLOWED = 5;

// The user-facing messages of a lookup; OBJECT and URL follow.
inline constexpr std::string_view NO_SERVICE = "No RDAP service is registered for ";
inline constexpr std::string_view NO_RECORD = "The RDAP server has no record of ";
inline constexpr std::string_view RATE_LIMITED =
    "The RDAP server is rate limiting: try again later";
inline constexpr std::string_view INVALID_ANSWER = "Invalid RDAP answer from ";
inline constexpr std::string_view INVALID_BOOTSTRAP = "Invalid RDAP bootstrap registry from ";
inline constexpr std::string_view NOT_HTTPS = "RDAP needs an https URL: ";

struct RdapSettings {
  std::string bootstrap_base;         // where dns.json and the others are
  std::optional<std::string> server;  // a base URL to ask directly, skipping the bootstrap
  RdapType type = RdapType::Any;      // the object class the user named
};

// What an error answer's body (RFC 9083, section 6) says: its "title" and
// "description" lines, made safe to print on one line and bounded; empty
// when the body says nothing.
std::string server_error_words(std::string_view body);

// When a 429 answer asks to come back, as its message ends: " (in 120
// seconds)"; empty when it does not say.
std::string retry_hint(const std::optional<long long>& retry_after_seconds);

// One answer as text, and where it came from.
struct RdapRecord {
  std::string text;
  std::string url;
};

struct RdapResult {
  std::vector<RdapRecord> records;         // the registry's, then the registrar's
  std::optional<Error> registrar_failure;  // the registrar's record was linked but not read
};

// What a GET finally answered, after redirects.
struct FetchedAnswer {
  long status = 0;
  std::string body;
  std::string url;  // the URL that answered
  std::optional<long long> retry_after_seconds;
};

// GETs `url` through `client`, following redirects (at most
// MAX_REDIRECTS_FOLLOWED, each to a URL that may_follow permits). Logs each
// URL before it is requested and the HTTP status after. Failures read
// "Request to URL failed: REASON".
Result<FetchedAnswer> fetch(HttpClient& client, const std::string& url, const VerboseLog& log);

// The whole lookup of `object`.
Result<RdapResult> rdap_lookup(std::string_view object, const RdapSettings& settings,
                               HttpClient& client, const VerboseLog& log);

}  // namespace regscope
