/*
 * Covers the four ways a rate limit is read: from an HTTP status, a Retry-After value, a WHOIS
 * answer and a connection failure. Whole RateLimit values are compared, so the wording of each
 * reason is fixed here along with the wait. The current time is passed in, which keeps the date
 * cases repeatable.
 */
#include "batch/rate_limit.hpp"

#include <gtest/gtest.h>

namespace regscope {
namespace {

using std::chrono::seconds;

TEST(RateLimitOfStatus, TooManyRequestsAndUnavailableWithWhatTheyAskFor) {
  struct Case {
    long status;
    std::optional<long long> retry_after;
    std::optional<RateLimit> limit;
  };
  // Zero is kept as a wait of no seconds, while -4 is dropped as if no wait was given. 1 << 62 is
  // cut to a day, 86400 seconds, and the reason quotes the cut value rather than the one sent.
  const Case cases[] = {
      {429, 30, RateLimit{"it answered 429 Too Many Requests with Retry-After: 30", seconds(30)}},
      {429, std::nullopt, RateLimit{"it answered 429 Too Many Requests", std::nullopt}},
      {503, 0, RateLimit{"it answered 503 Service Unavailable with Retry-After: 0", seconds(0)}},
      {503, -4, RateLimit{"it answered 503 Service Unavailable", std::nullopt}},
      {429, 1LL << 62,
       RateLimit{"it answered 429 Too Many Requests with Retry-After: 86400", seconds(86400)}},
      {200, 30, std::nullopt},
      {404, std::nullopt, std::nullopt},
      {500, 30, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rate_limit_of_status(c.status, c.retry_after), c.limit) << c.status;
  }
}

TEST(ParseRetryAfter, SecondsOrAnHttpDate) {
  // Sun, 06 Nov 1994 08:49:37 GMT
  const auto now = std::chrono::system_clock::from_time_t(784111777);
  struct Case {
    const char* value;
    std::optional<seconds> wait;
  };
  // Twenty digits are more than the twelve that get parsed, so they count as the longest wait. A
  // past date is clamped to 0 and one in 2095 to 86400. "-5" and "1.5" are not all digits, so they
  // are tried as dates and fail; text after a complete date fails too.
  const Case cases[] = {
      {"120", seconds(120)},
      {" 0 ", seconds(0)},
      {"99999999999999999999", seconds(86400)},
      {"Sun, 06 Nov 1994 08:50:07 GMT", seconds(30)},
      // The obsolete forms HTTP still accepts.
      {"Sunday, 06-Nov-94 08:51:37 GMT", seconds(120)},
      {"Sun Nov  6 08:49:47 1994", seconds(10)},
      {"Sun, 06 Nov 1994 08:00:00 GMT", seconds(0)},
      {"Mon, 06 Nov 2095 08:00:00 GMT", seconds(86400)},
      {"", std::nullopt},
      {"soon", std::nullopt},
      {"Sun, 06 Nov 1994 08:50:07 GMT and more", std::nullopt},
      {"Sun, 06 Nov 1994", std::nullopt},
      {"-5", std::nullopt},
      {"1.5", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_retry_after(c.value, now), c.wait) << c.value;
}

TEST(RateLimitOfAnswer, AQuotaTextNamesItsPhraseAndWait) {
  EXPECT_EQ(rate_limit_of_answer("%ERROR:201: access denied for 192.0.2.1\n"),
            (RateLimit{"it answered \"access denied\"", std::nullopt}));
  // The reason quotes the table's lower-case phrase, not the server's own spelling.
  EXPECT_EQ(rate_limit_of_answer("% Excessive querying, grace period of 10 seconds\n"),
            (RateLimit{"it answered \"excessive querying\"", seconds(10)}));
  EXPECT_EQ(rate_limit_of_answer("domain: example.com\n"), std::nullopt);
}

TEST(RateLimitOfFailure, ARefusalCountsOnlyFromAServerThatAnswered) {
  // Each error gives its message, its cause and its kind; a reason quotes the cause unless it is
  // empty.
  const Error refused{"cannot connect", "connection refused by 192.0.2.7:43", ErrorKind::Refused};
  const Error reset{"lost", "connection reset by 192.0.2.7:43", ErrorKind::Unreachable};
  const Error timed_out{"timed out", "", ErrorKind::TimedOut};
  const Error invalid{"bad answer", "", ErrorKind::InvalidAnswer};
  EXPECT_EQ(rate_limit_of_failure(refused, true),
            (RateLimit{"it refused the connection after answering earlier", std::nullopt}));
  EXPECT_EQ(rate_limit_of_failure(reset, true),
            (RateLimit{"the connection failed after it answered earlier (connection reset by "
                       "192.0.2.7:43)",
                       std::nullopt}));
  // Without an earlier answer, a refused or lost connection says nothing about limits.
  EXPECT_EQ(rate_limit_of_failure(refused, false), std::nullopt);
  EXPECT_EQ(rate_limit_of_failure(reset, false), std::nullopt);
  // Timeouts and invalid answers do not count as limiting, even from a server that answered
  // before.
  EXPECT_EQ(rate_limit_of_failure(timed_out, true), std::nullopt);
  EXPECT_EQ(rate_limit_of_failure(invalid, true), std::nullopt);
}

}  // namespace
}  // namespace regscope
