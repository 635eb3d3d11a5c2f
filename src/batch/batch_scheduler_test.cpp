/*
 * Plays whole batch runs against fake servers in virtual time, so that waits of minutes or hours
 * can be checked to the millisecond. PacedRun ties one clock to the gate, the servers and the
 * scheduler; a test adds servers, submits lookups that ask a chain of them, calls finish() and
 * then compares outcomes, end times or the number of queries. The log of the servers is checked
 * against the politeness limits where pacing matters. Outcomes are read after finish(), when the
 * workers have been joined.
 */
#include "batch/batch_scheduler.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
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
using test_support::ServerLog;
using test_support::VirtualClock;

const ServerKey IANA = whois_server_key("whois.iana.org", 43);
const ServerKey RADB = whois_server_key("whois.radb.net", 43);
const ServerKey SLOW = whois_server_key("whois.slow.example", 43);
const ServerKey FAST = rdap_server_key("rdap.fast.example", 443);
const ServerKey LACNIC = rdap_server_key("rdap.lacnic.net", 443);

// Fake servers, a gate and a scheduler on one virtual clock, the test's
// own thread taking part.
class PacedRun {
 public:
  explicit PacedRun(SchedulerSettings settings)
      : politeness_(),
        gate_(
            politeness_, clock_, [this](const HoldEvent& hold) { log_.add(hold); },
            [] { return 0.0; }),
        me_(clock_) {
    clock_.expect_threads(settings.parallel);
    scheduler_.emplace(gate_, settings, clock_);
  }

  FakeServer& server(const ServerKey& key, milliseconds latency,
                     std::function<FakeReply(size_t)> script = {}) {
    // servers_ is a deque, so adding a server leaves earlier references valid; the submitted jobs
    // keep pointers to them.
    return servers_.emplace_back(key, latency, clock_, log_, std::move(script));
  }

  // A lookup that asks `chain` in turn; its outcome and end time recorded
  // under `index`.
  void submit(size_t index, std::vector<FakeServer*> chain,
              milliseconds lookup_time = milliseconds(120'000)) {
    // The first server of the chain is what the scheduler is told, so the chain must not be empty.
    // The job copies the chain and the index, as it may run after submit() has returned.
    ASSERT_TRUE(scheduler_->submit(
        BatchJob{chain.front()->key(), [=, this] {
                   started(+1);
                   RetryBudget budget;
                   // The time starts when a worker takes the job, not when it is queued, and the
                   // deadline and retry budget are shared by the whole chain.
                   const auto deadline = LookupDeadline::after(lookup_time, clock_);
                   bool ok = true;
                   for (FakeServer* server : chain) {
                     if (!test_support::ask(gate_, *server, deadline, budget)) {
                       ok = false;
                       break;
                     }
                   }
                   started(-1);
                   // Several workers may end lookups at once, and a map cannot take writes from
                   // two threads.
                   const std::lock_guard lock(mutex_);
                   outcomes_[index] = ok;
                   ended_at_[index] = clock_.elapsed();
                 }}));
  }

  void finish() { scheduler_->finish(); }

  VirtualClock& clock() { return clock_; }
  ServerGate& gate() { return gate_; }
  BatchScheduler& scheduler() { return *scheduler_; }
  const ServerLog& log() const { return log_; }
  const Politeness& politeness() const { return politeness_; }
  std::map<size_t, bool> outcomes() {
    const std::lock_guard lock(mutex_);
    return outcomes_;
  }
  std::map<size_t, milliseconds> ended_at() {
    const std::lock_guard lock(mutex_);
    return ended_at_;
  }
  int most_at_once() const { return most_at_once_; }

 private:
  // Keeps the highest number of lookups seen running. A failed exchange reloads most, so the loop
  // ends once this thread's number is stored or another has stored one as high: with 3 recorded
  // and threads bringing 4 and 5, 5 remains.
  void started(int change) {
    const int now = running_ += change;
    int most = most_at_once_;
    while (now > most && !most_at_once_.compare_exchange_weak(most, now)) {
    }
  }

  VirtualClock clock_;
  ServerLog log_;
  Politeness politeness_;
  ServerGate gate_;
  std::deque<FakeServer> servers_;
  VirtualClock::Participant me_;
  std::optional<BatchScheduler> scheduler_;
  std::mutex mutex_;
  std::map<size_t, bool> outcomes_;
  std::map<size_t, milliseconds> ended_at_;
  std::atomic<int> running_ = 0;
  std::atomic<int> most_at_once_ = 0;
};

TEST(BatchScheduler, EveryLookupRunsOnceWithinParallelAndEveryServersLimits) {
  PacedRun run({.parallel = 8, .max_pending = 16});
  FakeServer& iana = run.server(IANA, milliseconds(80));
  FakeServer& radb = run.server(RADB, milliseconds(400));
  FakeServer& slow = run.server(SLOW, milliseconds(1500));
  FakeServer& fast = run.server(FAST, milliseconds(120));
  FakeServer& lacnic = run.server(LACNIC, milliseconds(300));
  // Lookups of every shape: IANA, then a registry, then RADB; RDAP alone.
  const std::vector<std::vector<FakeServer*>> shapes = {
      {&iana, &slow, &radb}, {&fast}, {&slow}, {&iana, &slow}, {&lacnic}, {&radb}, {&fast, &radb}};
  // The seven shapes take turns, so lookups 0, 7 and 14 all ask IANA, SLOW and RADB in that order.
  for (size_t i = 0; i < 150; ++i) run.submit(i, shapes[i % shapes.size()]);
  run.finish();
  const auto outcomes = run.outcomes();
  ASSERT_EQ(outcomes.size(), 150u);
  for (const auto& [index, ok] : outcomes) EXPECT_TRUE(ok) << index;
  EXPECT_LE(run.most_at_once(), 8);
  EXPECT_GT(run.most_at_once(), 1);
  run.log().expect_within_limits(run.politeness());
}

TEST(BatchScheduler, ASlowServerDoesNotStallLookupsToOthers) {
  PacedRun run({.parallel = 4, .max_pending = 64});
  // One connection at a time, ten seconds an answer.
  FakeServer& slow = run.server(SLOW, seconds(10));
  FakeServer& fast = run.server(FAST, milliseconds(100));
  // Even lookups are slow and odd ones fast, twenty of each, and the queue has room for all 40, so
  // submit() does not hold up the fast ones.
  for (size_t i = 0; i < 40; ++i) run.submit(i, {i % 2 == 0 ? &slow : &fast});
  run.finish();
  const auto ended = run.ended_at();
  milliseconds last_fast{0};
  for (size_t i = 1; i < 40; i += 2) last_fast = std::max(last_fast, ended.at(i));
  // Twenty RDAP lookups at its pace (five a second), while the slow
  // server answers its first.
  EXPECT_LE(last_fast, seconds(5));
  EXPECT_EQ(ended.at(0), seconds(10));
  // Lookup 38 is the twentieth to the slow server, and 20 answers of 10 seconds, one at a time,
  // take 200 seconds.
  EXPECT_EQ(ended.at(38), seconds(200));
  run.log().expect_within_limits(run.politeness());
}

TEST(BatchScheduler, ABanningServerFailsItsLookupsAndNoOthers) {
  PacedRun run({.parallel = 6, .max_pending = 64, .lookup_time = seconds(30)});
  // Five answers, then every connection refused.
  FakeServer& banning = run.server(SLOW, milliseconds(200), [](size_t n) {
    FakeReply reply;
    if (n >= 5) reply.failure = ErrorKind::Refused;
    return reply;
  });
  FakeServer& fast = run.server(FAST, milliseconds(100));
  // The 30 seconds match lookup_time above; the scheduler compares a hold with that setting, while
  // the lookup's deadline comes from this argument.
  for (size_t i = 0; i < 60; ++i) run.submit(i, {i % 3 == 0 ? &banning : &fast}, seconds(30));
  run.finish();
  const auto outcomes = run.outcomes();
  size_t failed = 0;
  for (const auto& [index, ok] : outcomes) {
    if (index % 3 != 0) {
      EXPECT_TRUE(ok) << index;
    }
    if (!ok) ++failed;
  }
  // Every third of 60 lookups goes to the banning server, which makes 20, and its first five
  // queries are answered.
  EXPECT_EQ(failed, 20u - 5u);
  // The lookup that met the ban tried five times, the next once; then the
  // hold outlasted a lookup, and no other asked it.
  EXPECT_EQ(banning.queries(), 5u + 5u + 1u);
  // The lookups it failed did not wait out its hold one after another.
  EXPECT_LT(run.clock().elapsed(), seconds(120));
  run.log().expect_within_limits(run.politeness());
}

TEST(BatchScheduler, ALookupToAServerHeldPastItsTimeStartsAndFailsAtOnce) {
  PacedRun run({.parallel = 2, .max_pending = 8, .lookup_time = seconds(30)});
  FakeServer& lacnic = run.server(LACNIC, milliseconds(100));
  // Two hours is beyond the 30 seconds a lookup may take, so has_room() says yes although the
  // server is held, and no virtual time passes.
  run.gate().hold(LACNIC, hours(2), "it said so");
  for (size_t i = 0; i < 5; ++i) run.submit(i, {&lacnic}, seconds(30));
  run.finish();
  for (const auto& [index, ok] : run.outcomes()) EXPECT_FALSE(ok) << index;
  EXPECT_EQ(lacnic.queries(), 0u);
  EXPECT_EQ(run.clock().elapsed(), milliseconds(0));
}

TEST(BatchScheduler, ALookupToAServerHeldBrieflyWaitsForIt) {
  PacedRun run({.parallel = 2, .max_pending = 8, .lookup_time = seconds(30)});
  FakeServer& fast = run.server(FAST, milliseconds(100));
  run.gate().hold(FAST, seconds(5), "it said so");
  run.submit(0, {&fast}, seconds(30));
  run.finish();
  EXPECT_TRUE(run.outcomes().at(0));
  // The hold ends within the lookup's time, so the job stays queued: 5000 ms of hold and 100 ms of
  // answer make 5100.
  EXPECT_EQ(run.ended_at().at(0), milliseconds(5100));
}

TEST(BatchScheduler, SubmitWaitsWhileTheQueueIsFull) {
  PacedRun run({.parallel = 1, .max_pending = 2});
  FakeServer& slow = run.server(SLOW, seconds(10));
  std::vector<milliseconds> queued_at;
  for (size_t i = 0; i < 6; ++i) {
    run.submit(i, {&slow});
    queued_at.push_back(run.clock().elapsed());
  }
  run.finish();
  // One running and two queued: the fourth waits for the first to end.
  EXPECT_EQ(queued_at, (std::vector<milliseconds>{seconds(0), seconds(0), seconds(0), seconds(10),
                                                  seconds(20), seconds(30)}));
  EXPECT_EQ(run.outcomes().size(), 6u);
}

TEST(BatchScheduler, StopStartsNothingQueuedAndEndsTheWaits) {
  PacedRun run({.parallel = 2, .max_pending = 16});
  FakeServer& lacnic = run.server(LACNIC, milliseconds(100));
  for (size_t i = 0; i < 10; ++i) run.submit(i, {&lacnic});
  // Six seconds between LACNIC's queries: two answered by the time of the stop.
  run.clock().sleep_for(seconds(7));
  run.scheduler().stop();
  EXPECT_FALSE(run.scheduler().submit(BatchJob{LACNIC, [] {}}));
  // After a stop, finish() does not wait for the queue, but it joins the workers, so the outcomes
  // no longer change.
  run.finish();
  const auto outcomes = run.outcomes();
  // Queries went out at 0 and 6 seconds, and the third was not due until 12, after the stop at 7.
  EXPECT_EQ(lacnic.queries(), 2u);
  size_t answered = 0;
  for (const auto& [index, ok] : outcomes) answered += ok ? 1 : 0;
  EXPECT_EQ(answered, 2u);
  // Only lookups that had started ran, and those waiting gave up.
  EXPECT_LE(outcomes.size(), 4u);
}

}  // namespace
}  // namespace regscope
