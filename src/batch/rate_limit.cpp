#include "batch/rate_limit.hpp"

#include <algorithm>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

#include "batch/quota_answers.hpp"
#include "text/ascii.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

// Servers ask for minutes, now and then hours; more is no wait a run
// could honour, and a hostile value must not overflow the clock.
constexpr long long LONGEST_RETRY_AFTER = 24LL * 3600;

std::chrono::seconds bounded_seconds(long long seconds) {
  return std::chrono::seconds(std::clamp(seconds, 0LL, LONGEST_RETRY_AFTER));
}

// The three forms of an HTTP date, the preferred one first.
constexpr const char* HTTP_DATE_FORMATS[] = {
    "%a, %d %b %Y %H:%M:%S GMT",  // Sun, 06 Nov 1994 08:49:37 GMT
    "%A, %d-%b-%y %H:%M:%S GMT",  // Sunday, 06-Nov-94 08:49:37 GMT
    "%a %b %e %H:%M:%S %Y",       // Sun Nov  6 08:49:37 1994
};

constexpr char END_MARK = '|';

std::optional<std::time_t> http_date(std::string_view text) {
  for (const char* format : HTTP_DATE_FORMATS) {
    std::tm parts{};
    // A text that ends before its format would read as whole, but for the
    // mark after it.
    std::istringstream in{std::string(text) + END_MARK};
    // Day and month names in English, whatever the process's locale.
    in.imbue(std::locale::classic());
    in >> std::get_time(&parts, format);
    if (in.fail() || in.get() != END_MARK || in.peek() != std::char_traits<char>::eof()) continue;
    const std::time_t at = timegm(&parts);
    if (at != -1) return at;
  }
  return std::nullopt;
}

}  // namespace

std::optional<RateLimit> rate_limit_of_status(long status,
                                              std::optional<long long> retry_after_seconds) {
  std::string reason;
  if (status == HTTP_TOO_MANY_REQUESTS_STATUS) reason = "it answered 429 Too Many Requests";
  if (status == HTTP_SERVICE_UNAVAILABLE_STATUS) reason = "it answered 503 Service Unavailable";
  if (reason.empty()) return std::nullopt;
  RateLimit limit{std::move(reason), std::nullopt};
  if (retry_after_seconds && *retry_after_seconds >= 0) {
    limit.retry_after = bounded_seconds(*retry_after_seconds);
    limit.reason += " with Retry-After: " + std::to_string(limit.retry_after->count());
  }
  return limit;
}

std::optional<std::chrono::seconds> parse_retry_after(std::string_view value,
                                                      std::chrono::system_clock::time_point now) {
  const std::string_view text = trim(value);
  if (text.empty()) return std::nullopt;
  if (std::all_of(text.begin(), text.end(), is_ascii_digit)) {
    // More digits than a long long holds are still a long wait.
    if (text.size() > 12) return bounded_seconds(LONGEST_RETRY_AFTER);
    return bounded_seconds(static_cast<long long>(*parse_decimal(text, 12, 999'999'999'999)));
  }
  const auto at = http_date(text);
  if (!at) return std::nullopt;
  const auto wait = std::chrono::system_clock::from_time_t(*at) - now;
  return bounded_seconds(std::chrono::ceil<std::chrono::seconds>(wait).count());
}

std::optional<RateLimit> rate_limit_of_answer(std::string_view answer) {
  const auto quota = quota_answer(answer);
  if (!quota) return std::nullopt;
  return RateLimit{"it answered \"" + std::string(quota->phrase) + "\"", quota->wait};
}

std::optional<RateLimit> rate_limit_of_failure(const Error& failure, bool answered_earlier) {
  if (!answered_earlier) return std::nullopt;
  if (failure.kind == ErrorKind::Refused) {
    return RateLimit{"it refused the connection after answering earlier", std::nullopt};
  }
  if (failure.kind == ErrorKind::Unreachable) {
    const std::string& what = failure.cause.empty() ? failure.message : failure.cause;
    return RateLimit{"the connection failed after it answered earlier (" + what + ")",
                     std::nullopt};
  }
  return std::nullopt;
}

}  // namespace regscope
