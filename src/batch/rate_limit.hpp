#pragma once

// What tells a run that a server is limiting it: an HTTP 429 or 503 (with
// or without Retry-After), a WHOIS quota answer, or a connection refused or
// dropped by a server that answered earlier in the run (many registries
// ban an address at the firewall). Each becomes a RateLimit, the reason a
// server is held.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "text/result.hpp"

namespace regscope {

struct RateLimit {
  std::string reason;                               // "it answered 429 Too Many Requests"
  std::optional<std::chrono::seconds> retry_after;  // what the server asked for, when it said

  friend bool operator==(const RateLimit&, const RateLimit&) = default;
};

inline constexpr long HTTP_TOO_MANY_REQUESTS_STATUS = 429;
inline constexpr long HTTP_SERVICE_UNAVAILABLE_STATUS = 503;

// A 429 or 503, with the seconds its Retry-After asked for (negative
// values read as none); none for any other status.
std::optional<RateLimit> rate_limit_of_status(long status,
                                              std::optional<long long> retry_after_seconds);

// A Retry-After value, seconds ("120") or an HTTP date in any of its three
// forms, as the wait from `now`; a date already past is no wait; none when
// it is neither.
std::optional<std::chrono::seconds> parse_retry_after(std::string_view value,
                                                      std::chrono::system_clock::time_point now);

// A WHOIS answer that is a quota text.
std::optional<RateLimit> rate_limit_of_answer(std::string_view answer);

// A failure that a server which answered earlier puts up against an
// address it limits: a refused or lost connection. Any other failure, or
// one from a server that never answered, is none.
std::optional<RateLimit> rate_limit_of_failure(const Error& failure, bool answered_earlier);

}  // namespace regscope
