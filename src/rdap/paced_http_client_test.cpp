/*
 * Runs paced requests on a virtual clock against a client that replies from a script. The clock
 * makes waits exact, so a test can compare the moments at which the client was asked, the retries
 * left and the text logged. PacedRequest holds what a test needs around the client, and each test
 * adds a script and a deadline on the same clock.
 */
#include "rdap/paced_http_client.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "support/paced_servers.hpp"
#include "support/virtual_clock.hpp"

namespace regscope {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using test_support::VirtualClock;

// Answers each request after a second, as its script says: the n-th reply.
class ScriptedClient : public HttpClient {
 public:
  ScriptedClient(const VirtualClock& clock, std::vector<Result<HttpResponse>> replies)
      : clock_(clock), replies_(std::move(replies)) {}
  Result<HttpResponse> get(const std::string& url, const LookupDeadline&) override {
    // Noted before the second that the answer takes, so these are the times at which requests
    // begin.
    asked_at.push_back(clock_.elapsed());
    urls.push_back(url);
    clock_.sleep_for(seconds(1));
    // Past its end the script repeats its last reply: with two replies, requests 1, 2 and 3 get
    // replies 0, 1 and 1. The script needs at least one reply, or the subtraction would wrap
    // around.
    const size_t n = std::min(urls.size(), replies_.size()) - 1;
    return replies_[n];
  }
  std::vector<milliseconds> asked_at;
  std::vector<std::string> urls;

 private:
  const VirtualClock& clock_;
  std::vector<Result<HttpResponse>> replies_;
};

HttpResponse status(long code, std::optional<long long> retry_after = std::nullopt) {
  HttpResponse response;
  response.status = code;
  response.retry_after_seconds = retry_after;
  return response;
}

// The order of the members matters: the gate is built from the politeness and the clock, the log
// from the stream, and the turns from the gate and the log, so each must be declared after what it
// is built from.
struct PacedRequest {
  VirtualClock clock;
  Politeness politeness;
  ServerGate gate{politeness, clock, {}, [] { return 0.0; }};
  std::ostringstream said;
  VerboseLog log{true, said};
  LookupTurns turns{gate, log, [] { return SystemTime(); }};
};

TEST(PacedHttpClient, A429HoldsTheHostForItsRetryAfterThenAsksAgain) {
  PacedRequest paced;
  VirtualClock::Participant me(paced.clock);
  ScriptedClient client(paced.clock, {status(429, 7), status(200)});
  PacedHttpClient requests(client, paced.turns);
  const auto got = requests.get("https://rdap.example/domain/x",
                                LookupDeadline::after(seconds(60), paced.clock));
  ASSERT_TRUE(got);
  // Asked at 0 s and answered at 1 s, the host is held for 7 s, so the second request begins at 8
  // s. It costs one retry of the lookup's budget.
  EXPECT_EQ(got.value().status, 200);
  // The hold begins when the 429 came, a second after the request.
  EXPECT_EQ(client.asked_at, (std::vector<milliseconds>{seconds(0), seconds(8)}));
  EXPECT_EQ(paced.turns.budget().left(), DEFAULT_RETRIES - 1);
  EXPECT_NE(paced.said.str().find("Rate limit: held rdap.example until "), std::string::npos)
      << paced.said.str();
  // The log is matched in two pieces, which leaves out the time of day printed between them.
  EXPECT_NE(paced.said.str().find(
                "(7 s) because it answered 429 Too Many Requests with Retry-After: 7\n"),
            std::string::npos)
      << paced.said.str();
}

TEST(PacedHttpClient, ARequestHeldPastItsDeadlineFailsAsRateLimited) {
  PacedRequest paced;
  VirtualClock::Participant me(paced.clock);
  ScriptedClient client(paced.clock, {status(503, 3600)});
  PacedHttpClient requests(client, paced.turns);
  const auto got = requests.get("https://rdap.example/domain/x",
                                LookupDeadline::after(seconds(30), paced.clock));
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().kind, ErrorKind::RateLimited);
  // The hold of 3600 s outlasts the 30 s deadline, so no second request is made, and the error
  // tells of the rate limit rather than of a timeout.
  EXPECT_EQ(client.urls.size(), 1u);
}

TEST(PacedHttpClient, AnyOtherStatusIsTheAnswer) {
  PacedRequest paced;
  VirtualClock::Participant me(paced.clock);
  ScriptedClient client(paced.clock, {status(404)});
  PacedHttpClient requests(client, paced.turns);
  const auto got = requests.get("https://rdap.example/domain/x",
                                LookupDeadline::after(seconds(30), paced.clock));
  ASSERT_TRUE(got);
  EXPECT_EQ(got.value().status, 404);
  // The log is switched on, so its silence shows that no hold was reported.
  EXPECT_EQ(paced.said.str(), "");
}

TEST(PacedHttpClient, TheHostOfARequestOnItsPort) {
  struct Case {
    const char* url;
    std::optional<ServerKey> server;
  };
  // Capitals in a host name do not make it another server, the brackets of an IPv6 address are not
  // part of its key, and a URL without a port gets 443 or 80 by its scheme.
  const Case cases[] = {
      {"https://RDAP.Example/domain/x", rdap_server_key("rdap.example", 443)},
      {"http://127.0.0.1:8080/rdap/", rdap_server_key("127.0.0.1", 8080)},
      {"http://127.0.0.1/rdap/", rdap_server_key("127.0.0.1", 80)},
      {"https://[2001:db8::1]:8443/x", rdap_server_key("2001:db8::1", 8443)},
      {"not a url", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(rdap_server_of(c.url), c.server) << c.url;
}

}  // namespace
}  // namespace regscope
