#pragma once

// Fake servers for tests of the turns a run takes at each server: each
// answers after a latency on a virtual clock, as a script says (an answer,
// a 429 with Retry-After, a quota text, a refused connection), and a
// record of every query (when it began and ended, at which server) and
// every hold lets a test check that no server was ever asked more than
// its limits allow.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "batch/server_gate.hpp"
#include "support/virtual_clock.hpp"

namespace regscope::test_support {

// What a fake server sends for one query.
struct FakeReply {
  long status = 200;                     // HTTP status; 200 for a WHOIS answer
  std::optional<long long> retry_after;  // seconds
  std::string text = "domain: example.com\n";
  std::optional<ErrorKind> failure;  // the connection fails so, in a millisecond
};

struct Query {
  ServerKey server;
  SteadyTime start;
  SteadyTime end;
};

class ServerLog {
 public:
  void add(const Query& query) {
    const std::lock_guard lock(mutex_);
    queries_.push_back(query);
  }
  void add(const HoldEvent& hold) {
    const std::lock_guard lock(mutex_);
    holds_.push_back(hold);
  }
  std::vector<Query> queries() const {
    const std::lock_guard lock(mutex_);
    return queries_;
  }
  std::vector<HoldEvent> holds() const {
    const std::lock_guard lock(mutex_);
    return holds_;
  }
  size_t queries_to(const ServerKey& server) const {
    const std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count_if(queries_.begin(), queries_.end(),
                                             [&](const Query& q) { return q.server == server; }));
  }

  // Every query kept to its server's limits and holds.
  void expect_within_limits(const Politeness& politeness) const {
    const auto all = queries();
    std::map<ServerKey, std::vector<Query>> by_server;
    for (const Query& query : all) by_server[query.server].push_back(query);
    for (auto& [server, queries] : by_server) {
      const ServerLimits limits = politeness.limits(server);
      std::sort(queries.begin(), queries.end(),
                [](const Query& a, const Query& b) { return a.start < b.start; });
      for (size_t i = 0; i < queries.size(); ++i) {
        if (i > 0) {
          EXPECT_GE(queries[i].start - queries[i - 1].start, limits.min_interval)
              << server_name(server) << ", query " << i;
        }
        const auto at_once = std::count_if(queries.begin(), queries.end(), [&](const Query& q) {
          return q.start <= queries[i].start && queries[i].start < q.end;
        });
        EXPECT_LE(static_cast<unsigned>(at_once), limits.max_in_flight)
            << server_name(server) << ", query " << i;
      }
    }
    for (const HoldEvent& hold : holds()) {
      const SteadyTime began = hold.until - hold.length;
      for (const Query& query : all) {
        if (query.server != hold.server) continue;
        EXPECT_FALSE(query.start >= began && query.start < hold.until)
            << server_name(hold.server) << " asked while held (" << hold.reason << ")";
      }
    }
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Query> queries_;
  std::vector<HoldEvent> holds_;
};

class FakeServer {
 public:
  // `script(n)` is the reply to the server's n-th query, from 0.
  FakeServer(ServerKey key, std::chrono::milliseconds latency, const VirtualClock& clock,
             ServerLog& log, std::function<FakeReply(size_t)> script = {})
      : key_(std::move(key)),
        latency_(latency),
        clock_(clock),
        log_(log),
        script_(script ? std::move(script) : [](size_t) { return FakeReply{}; }) {}

  const ServerKey& key() const { return key_; }

  Result<FakeReply> exchange() {
    size_t number;
    {
      const std::lock_guard lock(mutex_);
      number = count_++;
    }
    const FakeReply reply = script_(number);
    const SteadyTime start = clock_.now();
    clock_.sleep_for(reply.failure ? std::chrono::milliseconds(1) : latency_);
    log_.add(Query{key_, start, clock_.now()});
    if (reply.failure) {
      return Error{"cannot connect to " + key_.host, "connection refused by " + key_.host,
                   *reply.failure};
    }
    return reply;
  }

  size_t queries() const {
    const std::lock_guard lock(mutex_);
    return count_;
  }

 private:
  ServerKey key_;
  std::chrono::milliseconds latency_;
  const VirtualClock& clock_;
  ServerLog& log_;
  std::function<FakeReply(size_t)> script_;
  mutable std::mutex mutex_;
  size_t count_ = 0;
};

// How a road reads a reply: a status, a quota text or a failure may each
// be a rate limit.
inline std::optional<RateLimit> judge_reply(const Result<FakeReply>& got, bool answered_earlier) {
  if (!got) return rate_limit_of_failure(got.error(), answered_earlier);
  if (got.value().status != 200) {
    return rate_limit_of_status(got.value().status, got.value().retry_after);
  }
  return rate_limit_of_answer(got.value().text);
}

// One query to `server` as a road asks it.
inline Result<FakeReply> ask(ServerGate& gate, FakeServer& server, const LookupDeadline& deadline,
                             RetryBudget& budget) {
  return ask_server<FakeReply>(
      gate, server.key(), deadline, budget, [&] { return server.exchange(); }, judge_reply);
}

// Runs `body(i)` on `count` threads that take part in `clock`'s time, and
// waits for them.
inline void run_threads(const VirtualClock& clock, size_t count,
                        const std::function<void(size_t)>& body) {
  clock.expect_threads(count);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < count; ++i) threads.emplace_back(body, i);
  for (auto& thread : threads) thread.join();
}

}  // namespace regscope::test_support
