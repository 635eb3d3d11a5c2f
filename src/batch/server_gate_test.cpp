/*
 * Runs the gate against fake servers on a virtual clock, so that holds of minutes or hours can be
 * checked to the millisecond. A test scripts what a server replies to its n-th query, sends
 * lookups through test_support::ask from one thread or several, then compares errors, query
 * counts, logged holds and elapsed time with values worked out by hand. The Gate helper wires a
 * ServerGate to the clock and the log. Several tests also have the log check the recorded queries
 * against the same Politeness the gate was given.
 */
#include "batch/server_gate.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <string>
#include <vector>

#include "support/paced_servers.hpp"
#include "support/virtual_clock.hpp"

namespace regscope {
namespace {

using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::seconds;
using test_support::FakeReply;
using test_support::FakeServer;
using test_support::run_threads;
using test_support::ServerLog;
using test_support::VirtualClock;

const ServerKey RADB = whois_server_key("whois.radb.net", 43);
const ServerKey LACNIC = rdap_server_key("rdap.lacnic.net", 443);
const ServerKey REGISTRY = whois_server_key("whois.nic.example", 43);
const ServerKey RDAP_HOST = rdap_server_key("rdap.example", 443);

// A gate on a virtual clock whose holds go to the log, with no jitter
// unless a test asks for some.
struct Gate {
  // The hold report keeps a reference to `log`, and the gate one to `clock`, so both must outlive
  // this object. The jitter is a constant, which makes each backoff exact.
  explicit Gate(const VirtualClock& clock, ServerLog& log, PolitenessSettings settings = {},
                double jitter = 0, RetrySettings retry = {})
      : politeness(settings),
        gate(
            politeness, clock, [&log](const HoldEvent& hold) { log.add(hold); },
            [jitter] { return jitter; }, retry) {}
  // Declared before the gate because members are initialised in this order and the gate is built
  // from it. The tests also hand it to the log's check.
  Politeness politeness;
  ServerGate gate;
};

TEST(ServerGate, NoServerIsAskedPastItsConcurrencyOrSoonerThanItsInterval) {
  VirtualClock clock;
  ServerLog log;
  Gate paced(clock, log);
  // A deque grows without moving its elements, so references to the servers stay valid.
  std::deque<FakeServer> servers;
  servers.emplace_back(RADB, milliseconds(900), clock, log);
  servers.emplace_back(REGISTRY, milliseconds(50), clock, log);
  servers.emplace_back(LACNIC, milliseconds(300), clock, log);
  servers.emplace_back(RDAP_HOST, milliseconds(700), clock, log);
  std::atomic<int> answered = 0;
  // Sixteen lookups at once, each asking several servers in turn.
  run_threads(clock, 16, [&](size_t i) {
    for (size_t step = 0; step < 6; ++step) {
      RetryBudget budget;
      // A fresh hour for each query, so that none fails for lack of time and all 96 must be
      // answered.
      const auto deadline = LookupDeadline::after(hours(1), clock);
      // The stride is 1, 2 or 3 by thread, so the threads meet in different orders: thread 0 asks
      // servers 0, 1, 2, 3, 0, 1, thread 1 asks 1, 3, 1, 3, 1, 3, and thread 2 asks 2, 1, 0, 3, 2,
      // 1.
      FakeServer& server = servers[(i + step * (i % 3 + 1)) % servers.size()];
      if (test_support::ask(paced.gate, server, deadline, budget)) ++answered;
    }
  });
  EXPECT_EQ(answered, 16 * 6);
  log.expect_within_limits(paced.politeness);
  // RADB took its four connections at once: its queries overlapped.
  EXPECT_GT(log.queries_to(RADB), 4u);
  EXPECT_TRUE(log.holds().empty());
}

// The arrivals lie at 0, 10, 20, 30 and 40 ms, all within the first query's second. Each later
// lookup is therefore queued before any turn comes free, and the order of the answers shows the
// order of the queue.
TEST(ServerGate, AQueueIsServedInOrderOfArrival) {
  VirtualClock clock;
  ServerLog log;
  Gate paced(clock, log);
  FakeServer registry(REGISTRY, milliseconds(1000), clock, log);
  std::mutex mutex;
  std::vector<size_t> order;
  run_threads(clock, 5, [&](size_t i) {
    // Each arrives a moment after the one before, while the first is served.
    clock.sleep_for(milliseconds(10 * static_cast<int64_t>(i)));
    RetryBudget budget;
    ASSERT_TRUE(
        test_support::ask(paced.gate, registry, LookupDeadline::after(hours(1), clock), budget));
    // The workers are real threads, so the shared vector needs a lock even though the clock is
    // virtual.
    const std::lock_guard lock(mutex);
    order.push_back(i);
  });
  EXPECT_EQ(order, (std::vector<size_t>{0, 1, 2, 3, 4}));
  // One at a time, each right after the one before.
  EXPECT_EQ(clock.elapsed(), milliseconds(5000));
}

// In the first case the 429 arrives at 1 s and holds the server until 8 s. The first lookup starts
// again then and is answered at 9 s; the second starts 200 ms later, at the server's interval, and
// is answered at 9.2 s. The date lies 30 s after the first query is sent, so that case gives 32 s
// and 32.2 s.
TEST(ServerGate, RetryAfterHoldsTheServerForAllLookups) {
  // Sun, 06 Nov 1994 08:49:37 GMT, when the first query is sent.
  const auto wall_start = std::chrono::system_clock::from_time_t(784111777);
  struct Case {
    const char* name;
    std::string retry_after;
    seconds wait;
  };
  const Case cases[] = {
      {"seconds", "7", seconds(7)},
      {"an HTTP date", "Sun, 06 Nov 1994 08:50:07 GMT", seconds(30)},
  };
  for (const auto& c : cases) {
    VirtualClock clock;
    ServerLog log;
    Gate paced(clock, log);
    // The date is read when the query is sent.
    const auto wall_now = [&] { return wall_start + clock.elapsed(); };
    // Only the first query is limited. Any further limit would add a hold and break the count of
    // one below.
    FakeServer rdap(RDAP_HOST, milliseconds(1000), clock, log, [&](size_t n) {
      if (n > 0) return FakeReply{};
      const auto wait = parse_retry_after(c.retry_after, wall_now());
      return FakeReply{429, wait ? std::optional<long long>(wait->count()) : std::nullopt};
    });
    std::vector<milliseconds> answered_at(2);
    run_threads(clock, 2, [&](size_t i) {
      // The second lookup comes while the first waits out the hold.
      if (i == 1) clock.sleep_for(milliseconds(1500));
      // The first lookup rejoined the queue at 1 s, when its 429 came, so this one, arriving at
      // 1.5 s, stands behind it.
      RetryBudget budget;
      const auto got =
          test_support::ask(paced.gate, rdap, LookupDeadline::after(seconds(60), clock), budget);
      ASSERT_TRUE(got) << c.name;
      EXPECT_EQ(got.value().status, 200) << c.name;
      answered_at[i] = clock.elapsed();
    });
    const auto holds = log.holds();
    ASSERT_EQ(holds.size(), 1u) << c.name;
    EXPECT_EQ(holds[0].length, c.wait) << c.name;
    EXPECT_EQ(holds[0].reason, "it answered 429 Too Many Requests with Retry-After: " +
                                   std::to_string(c.wait.count()))
        << c.name;
    // Asked again when the hold ends, not before, and the other lookup
    // after it, at the server's interval.
    EXPECT_EQ(answered_at[0], seconds(1) + c.wait + seconds(1)) << c.name;
    EXPECT_EQ(answered_at[1], seconds(1) + c.wait + milliseconds(1200)) << c.name;
    log.expect_within_limits(paced.politeness);
  }
}

// Four retries make five queries, and the fifth limit still begins a hold although its lookup
// gives up, hence five lengths in each case. With a jitter of 0.5 each doubling is stretched by a
// quarter: 1000 ms becomes 1250. Under the cap of 3 s the third strike asks for 4 s, is cut to 3
// s, stretched to 3.75 s and cut to 3 s again.
TEST(ServerGate, BackoffDoublesWithJitterUpToItsCapThenTheLookupGivesUp) {
  struct Case {
    const char* name;
    double jitter;
    milliseconds longest;
    std::vector<milliseconds> holds;
  };
  const Case cases[] = {
      {"no jitter",
       0,
       std::chrono::minutes(15),
       {seconds(1), seconds(2), seconds(4), seconds(8), seconds(16)}},
      {"half the jitter",
       0.5,
       std::chrono::minutes(15),
       {milliseconds(1250), milliseconds(2500), seconds(5), seconds(10), seconds(20)}},
      {"a cap",
       0.5,
       seconds(3),
       {milliseconds(1250), milliseconds(2500), seconds(3), seconds(3), seconds(3)}},
  };
  for (const auto& c : cases) {
    VirtualClock clock;
    ServerLog log;
    RetrySettings retry;
    retry.longest_backoff = c.longest;
    Gate paced(clock, log, {}, c.jitter, retry);
    // The quota text comes with status 200, so only the text can tell the judge that this is a
    // limit.
    FakeServer ripe(REGISTRY, milliseconds(100), clock, log, [](size_t) {
      return FakeReply{200, std::nullopt, "%ERROR:201: access denied for 192.0.2.1\n"};
    });
    const VirtualClock::Participant me(clock);
    RetryBudget budget;
    const auto got =
        test_support::ask(paced.gate, ripe, LookupDeadline::after(hours(1), clock), budget);
    ASSERT_FALSE(got) << c.name;
    EXPECT_EQ(got.error().kind, ErrorKind::RateLimited);
    EXPECT_EQ(got.error().message, "whois.nic.example is rate limiting: gave up after 4 retries");
    EXPECT_EQ(got.error().cause, "it answered \"access denied\"");
    EXPECT_EQ(ripe.queries(), 5u) << c.name;
    std::vector<milliseconds> lengths;
    for (const auto& hold : log.holds()) lengths.push_back(hold.length);
    EXPECT_EQ(lengths, c.holds) << c.name;
    log.expect_within_limits(paced.politeness);
  }
}

// The first lookup meets three quota texts, with holds of 1, 2 and 4 s, and then an answer, which
// sets the strikes back to zero. The second lookup's holds must therefore start again at 1 s and
// not go on to 8 s.
TEST(ServerGate, AnAnswerEndsTheBackoff) {
  VirtualClock clock;
  ServerLog log;
  Gate paced(clock, log);
  // Quota texts of several registries, then an answer, then quota again.
  const std::vector<std::string> quota = {
      "% Query rate limit exceeded\n", "WHOIS LIMIT EXCEEDED - SEE WWW.PIR.ORG/WHOIS FOR DETAILS\n",
      "% Error: 55000000002 Connection refused; access control limit reached.\n"};
  FakeServer registry(REGISTRY, milliseconds(100), clock, log, [&](size_t n) {
    if (n < quota.size()) return FakeReply{200, std::nullopt, quota[n]};
    if (n == quota.size()) return FakeReply{};
    return FakeReply{200, std::nullopt, quota[0]};
  });
  const VirtualClock::Participant me(clock);
  RetryBudget first;
  const auto got =
      test_support::ask(paced.gate, registry, LookupDeadline::after(hours(1), clock), first);
  ASSERT_TRUE(got);
  // No quota text is ever taken for the answer.
  EXPECT_EQ(got.value().text, "domain: example.com\n");
  // Three of the four retries went to the quota texts; the answer itself costs none.
  EXPECT_EQ(first.left(), 1u);
  RetryBudget second;
  (void)test_support::ask(paced.gate, registry, LookupDeadline::after(seconds(3), clock), second);
  // The second lookup ends after two holds: even with no wait for its first turn, 100 ms, 1 s, 100
  // ms and 2 s make 3.2 s, past its 3 s.
  std::vector<milliseconds> lengths;
  for (const auto& hold : log.holds()) lengths.push_back(hold.length);
  EXPECT_EQ(lengths, (std::vector<milliseconds>{seconds(1), seconds(2), seconds(4), seconds(1),
                                                seconds(2)}));
}

// The 429 comes at 500 ms and holds the server until 120.5 s. The first lookup's deadline is at 30
// s, so limited() refuses it without waiting, although its retries are all left.
TEST(ServerGate, AHoldPastTheDeadlineFailsTheLookupAtOnce) {
  VirtualClock clock;
  ServerLog log;
  Gate paced(clock, log);
  FakeServer rdap(RDAP_HOST, milliseconds(500), clock, log, [](size_t) {
    return FakeReply{429, 120};
  });
  const VirtualClock::Participant me(clock);
  RetryBudget budget;
  const auto first =
      test_support::ask(paced.gate, rdap, LookupDeadline::after(seconds(30), clock), budget);
  ASSERT_FALSE(first);
  EXPECT_EQ(first.error().kind, ErrorKind::RateLimited);
  EXPECT_EQ(first.error().message,
            "rdap.example is rate limiting: held for 120 s, past this lookup's time");
  EXPECT_EQ(clock.elapsed(), milliseconds(500));
  // Later lookups do not ask a server that asked to be left alone.
  RetryBudget next;
  // Refused by acquire() before any exchange, so the fake server's count stays at 1 and no virtual
  // time passes. The cause is the reason kept from the first limit.
  const auto second =
      test_support::ask(paced.gate, rdap, LookupDeadline::after(seconds(30), clock), next);
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().message,
            "rdap.example is rate limiting: held for 120 s more, past this lookup's time");
  EXPECT_EQ(second.error().cause, "it answered 429 Too Many Requests with Retry-After: 120");
  EXPECT_EQ(rdap.queries(), 1u);
  EXPECT_EQ(clock.elapsed(), milliseconds(500));
  EXPECT_EQ(paced.gate.held_servers(), 1u);
  // A lookup with time enough waits the hold out.
  RetryBudget patient;
  (void)test_support::ask(paced.gate, rdap, LookupDeadline::after(seconds(300), clock), patient);
  // Only the start of the second query matters. This server limits every query, so the patient
  // lookup fails as well in the end: asked at 120.5 s and again at 241 s, it meets a hold until
  // 361.5 s, past its deadline at 300.5 s.
  EXPECT_GE(log.queries()[1].start - clock.start(), milliseconds(120'500));
}

// Shows both ways to time out. Lookup 1 waits behind a query that takes a minute, so the time of
// its turn is unknown and it sleeps until its deadline, 1 s + 10 s = 11 s. Lookup 2 is first in
// its queue with a known turn, and fails as soon as that is seen to come too late.
TEST(ServerGate, NoTurnByTheDeadlineIsATimeOut) {
  VirtualClock clock;
  ServerLog log;
  Gate paced(clock, log);
  FakeServer slow(REGISTRY, seconds(60), clock, log);
  FakeServer lacnic(LACNIC, milliseconds(100), clock, log);
  std::vector<std::optional<Error>> errors(3);
  std::vector<milliseconds> failed_at(3);
  run_threads(clock, 3, [&](size_t i) {
    RetryBudget budget;
    if (i == 0) {
      ASSERT_TRUE(
          test_support::ask(paced.gate, slow, LookupDeadline::after(hours(1), clock), budget));
      return;
    }
    clock.sleep_for(seconds(1));
    // Behind a query of a minute; after a query, within LACNIC's interval.
    FakeServer& server = i == 1 ? slow : lacnic;
    // This query starts at 1 s and is answered at 1.1 s. With six seconds between starts the next
    // turn comes at 7 s, past the new deadline of 6.1 s, so the refusal comes at 1.1 s.
    if (i == 2) {
      ASSERT_TRUE(
          test_support::ask(paced.gate, lacnic, LookupDeadline::after(hours(1), clock), budget));
    }
    const auto got = test_support::ask(
        paced.gate, server, LookupDeadline::after(seconds(i == 1 ? 10 : 5), clock), budget);
    ASSERT_FALSE(got);
    errors[i] = got.error();
    failed_at[i] = clock.elapsed();
  });
  EXPECT_EQ(errors[1]->kind, ErrorKind::TimedOut);
  EXPECT_EQ(errors[1]->message, "No turn at whois.nic.example came within the lookup's 10 s");
  EXPECT_EQ(failed_at[1], seconds(11));
  // LACNIC's next turn lies past the deadline: no need to wait for it.
  EXPECT_EQ(errors[2]->kind, ErrorKind::TimedOut);
  EXPECT_EQ(failed_at[2], milliseconds(1100));
  // The lookup that timed out never reached the server.
  EXPECT_EQ(log.queries_to(REGISTRY), 1u);
}

// The first three answers mark the server as one that answers, which is what makes a later refusal
// count as a limit. Of the twenty lookups, the remaining seventeen then fail.
TEST(ServerGate, AServerThatBansIsLeftAloneOnceItsHoldOutlastsALookup) {
  VirtualClock clock;
  ServerLog log;
  Gate paced(clock, log);
  // Three answers, then every connection refused.
  FakeServer banning(REGISTRY, milliseconds(200), clock, log, [](size_t n) {
    FakeReply reply;
    if (n >= 3) reply.failure = ErrorKind::Refused;
    return reply;
  });
  const VirtualClock::Participant me(clock);
  std::vector<ErrorKind> outcomes;
  for (int i = 0; i < 20; ++i) {
    // A new budget and deadline for each lookup, while the strikes live on in the gate. The fourth
    // lookup meets holds of 1, 2, 4, 8 and 16 s. The fifth waits out those 16 s, asks once and
    // earns 32 s, longer than its 30 s, and the rest are refused without asking.
    RetryBudget budget;
    const auto got =
        test_support::ask(paced.gate, banning, LookupDeadline::after(seconds(30), clock), budget);
    if (!got) outcomes.push_back(got.error().kind);
  }
  EXPECT_EQ(outcomes, std::vector<ErrorKind>(17, ErrorKind::RateLimited));
  // The lookup that met the ban tried five times, the next once: after
  // that, no lookup asked it within its time.
  EXPECT_EQ(banning.queries(), 3u + 5u + 1u);
  log.expect_within_limits(paced.politeness);
}

// The counterpart of the ban above: with no earlier answer, a refused connection means a server
// that is down. The error comes back as it is after one query, with no retry and no hold.
TEST(ServerGate, ARefusalFromAServerThatNeverAnsweredIsNoRateLimit) {
  VirtualClock clock;
  ServerLog log;
  Gate paced(clock, log);
  FakeServer down(REGISTRY, milliseconds(200), clock, log, [](size_t) {
    FakeReply reply;
    reply.failure = ErrorKind::Refused;
    return reply;
  });
  const VirtualClock::Participant me(clock);
  RetryBudget budget;
  const auto got =
      test_support::ask(paced.gate, down, LookupDeadline::after(seconds(30), clock), budget);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().kind, ErrorKind::Refused);
  EXPECT_EQ(down.queries(), 1u);
  EXPECT_TRUE(log.holds().empty());
}

// The queries start at 0, 334, 668 and 1002 ms, and the first 429 comes at 1100 ms. The other
// three started before that hold began, so they add no strike, and each computes 1 s again.
// Counted as strikes they would have given 2, 4 and 8 s.
TEST(ServerGate, LimitsToQueriesInFlightTogetherAreOneStrike) {
  VirtualClock clock;
  ServerLog log;
  Gate paced(clock, log);
  // RADB's four at once: all four are asked before the first answer.
  FakeServer radb(RADB, milliseconds(1100), clock, log,
                  [](size_t n) { return n < 4 ? FakeReply{429} : FakeReply{}; });
  run_threads(clock, 4, [&](size_t i) {
    clock.sleep_for(milliseconds(334 * static_cast<int64_t>(i)));
    RetryBudget budget;
    EXPECT_TRUE(
        test_support::ask(paced.gate, radb, LookupDeadline::after(hours(1), clock), budget));
  });
  // The first 429 held the server for a second; those already asked
  // extended it, without doubling it.
  const auto holds = log.holds();
  ASSERT_FALSE(holds.empty());
  // Each late 429 moves the hold's end to a second after itself, so one episode can log several
  // holds, all of the same length.
  for (const auto& hold : holds) EXPECT_EQ(hold.length, seconds(1));
  log.expect_within_limits(paced.politeness);
}

// The first lookup is answered at 100 ms and one of the others takes the turn at 6 s. The last two
// would wait until 12 s or later, but the stop at 7.1 s ends their waits, hence two stopped
// lookups and two queries.
TEST(ServerGate, StopEndsEveryWait) {
  VirtualClock clock;
  ServerLog log;
  Gate paced(clock, log);
  FakeServer lacnic(LACNIC, milliseconds(100), clock, log);
  std::vector<std::optional<Error>> errors(4);
  run_threads(clock, 4, [&](size_t i) {
    // One millisecond makes sure that the thread which later calls stop() has the first turn.
    if (i > 0) clock.sleep_for(milliseconds(1));
    RetryBudget budget;
    const auto got =
        test_support::ask(paced.gate, lacnic, LookupDeadline::after(hours(1), clock), budget);
    if (!got) errors[i] = got.error();
    // The first is answered; the others wait six seconds a turn.
    if (i == 0) {
      EXPECT_TRUE(got);
      clock.sleep_for(seconds(7));
      paced.gate.stop();
    }
  });
  EXPECT_FALSE(errors[0]);
  size_t stopped = 0;
  for (const auto& error : errors) {
    if (error && error->kind == ErrorKind::Local) {
      EXPECT_EQ(error->message, "Stopped before asking rdap.lacnic.net");
      ++stopped;
    }
  }
  EXPECT_EQ(stopped, 2u);
  EXPECT_EQ(lacnic.queries(), 2u);
  RetryBudget budget;
  // The stop is lasting: a lookup that comes later is refused too, however much time it has.
  EXPECT_FALSE(paced.gate.acquire(LACNIC, LookupDeadline::after(hours(1), clock)));
}

// The second hold would end at 2 s, before the first one's 5 s, so it neither shortens the hold
// nor replaces its reason, and is not reported. acquire() then returns exactly when the 5 s are
// over.
TEST(ServerGate, AHoldFromOutsideIsKeptAndReported) {
  VirtualClock clock;
  ServerLog log;
  Gate paced(clock, log);
  const VirtualClock::Participant me(clock);
  paced.gate.hold(REGISTRY, seconds(5), "it said so");
  paced.gate.hold(REGISTRY, seconds(2), "a shorter hold changes nothing");
  EXPECT_EQ(log.holds().size(), 1u);
  EXPECT_EQ(paced.gate.load(REGISTRY).held_until, clock.now() + seconds(5));
  auto slot = paced.gate.acquire(REGISTRY, LookupDeadline::after(seconds(30), clock));
  ASSERT_TRUE(slot);
  EXPECT_EQ(clock.elapsed(), seconds(5));
  EXPECT_EQ(paced.gate.load(REGISTRY).in_flight, 1u);
  // An explicit release gives the place back at once; the Slot's destructor at the end of the test
  // then finds nothing left to give.
  slot.value().release();
  EXPECT_EQ(paced.gate.load(REGISTRY).in_flight, 0u);
}

TEST(HoldText, SaysWhichServerUntilWhenAndWhy) {
  const auto wall_now = std::chrono::system_clock::from_time_t(784111777);
  // hold_text works from the length and the wall clock alone, so the event's steady time can stay
  // at its default.
  const HoldEvent event{RADB, SteadyTime(), milliseconds(2500), "it answered \"limit exceeded\""};
  // 2500 ms is rounded up to 3 s, and 784111777 + 3 = 784111780. The expected clock text goes
  // through localtime_r as well, so the test holds in any time zone.
  const std::time_t until = 784111780;
  std::tm local{};
  localtime_r(&until, &local);
  char clock[16];
  std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
  EXPECT_EQ(hold_text(event, wall_now), std::string("held whois.radb.net until ") + clock +
                                            " (3 s) because it answered \"limit exceeded\"");
}

}  // namespace
}  // namespace regscope
