#pragma once

// One RDAP lookup: the service found through the bootstrap registry (or
// named by the user), the object asked for, and for a domain the
// registrar's own record when the registry's answer links to it.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "log/verbose_log.hpp"
#include "lookup/lookup.hpp"
#include "query/parsed_query.hpp"
#include "rdap/http_client.hpp"
#include "rdap/rdap_query.hpp"
#include "text/deadline.hpp"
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
inline constexpr std::string_view NOT_A_BASE =
    "An RDAP base URL cannot have a query or a fragment: ";

// The most a whole lookup may take: the bootstrap file, every redirect, the
// registry's answer and the registrar's, together, whatever is left of a
// longer deadline.
inline constexpr std::chrono::milliseconds RDAP_LOOKUP_BUDGET{30000};

class CacheFolder;

struct RdapSettings {
  std::string bootstrap_base;         // where dns.json and the others are
  std::optional<std::string> server;  // a base URL to ask directly, skipping the bootstrap
  RdapType type = RdapType::Any;      // the object class the user named
  std::chrono::milliseconds budget = RDAP_LOOKUP_BUDGET;
  // The session's: where bootstrap files are kept between runs (none:
  // fetched each time), and the time of day their freshness is read on.
  const CacheFolder* cache = nullptr;
  WallClock wall_clock = system_time_now;
};

// What an error answer's body (RFC 9083, section 6) says: its "title" and
// "description" lines, made safe to print on one line and bounded; empty
// when the body says nothing.
std::string server_error_words(std::string_view body);

// When a 429 answer asks to come back, as its message ends: " (in 120
// seconds)"; empty when it does not say.
std::string retry_hint(const std::optional<long long>& retry_after_seconds);

// What a GET finally answered, after redirects.
struct FetchedAnswer {
  long status = 0;
  std::string body;
  std::string url;  // the URL that answered
  HttpCacheHeaders cache;
  std::optional<long long> retry_after_seconds;
};

// GETs `url` through `client`, following redirects (at most
// MAX_REDIRECTS_FOLLOWED, each to a URL that may_follow permits), every
// request within what is left before the deadline. Logs each URL before it
// is requested and the HTTP status after. Failures read "Request to URL
// failed: REASON"; when the deadline passed, the reason says so. With
// validators of a kept copy, an unchanged answer comes back as status 304
// with no body.
Result<FetchedAnswer> fetch(HttpClient& client, const std::string& url, const VerboseLog& log,
                            const LookupDeadline& deadline, const HttpValidators& validators = {});

// "Request to URL failed: HTTP status N" for an answer that is not a success.
Error status_failure(const FetchedAnswer& answer);

// The deadline of an RDAP lookup that starts now, as one step of a lookup
// that must be over by `outer`: the settings' budget from now, or `outer`
// if that comes first.
LookupDeadline rdap_deadline(const RdapSettings& settings, const LookupDeadline& outer);

// The base URL of the service that the bootstrap registry names for
// `query` by its form (an https one when it lists several), or none when it
// names none. Fails when the registry cannot be had or read by the
// rdap_deadline of `deadline`.
Result<std::optional<std::string>> find_rdap_service(const ParsedQuery& query,
                                                     const RdapSettings& settings,
                                                     HttpClient& client, const VerboseLog& log,
                                                     const LookupDeadline& deadline);

// The whole lookup of `query`, read as the settings' type, by the
// rdap_deadline of `deadline` (which may have started earlier: the
// bootstrap asked before the lookup spent some of it): the registry's
// answer and, for a domain whose answer links to it, the registrar's, or
// the failure of reading that one. Fails when the registry's answer cannot
// be had.
Result<Lookup> rdap_lookup(const ParsedQuery& query, const RdapSettings& settings,
                           HttpClient& client, const VerboseLog& log,
                           const LookupDeadline& deadline);

}  // namespace regscope
