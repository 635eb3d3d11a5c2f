#pragma once

// Steady time that tests move on by hand, so that time-outs are tested
// without waiting for them. TestClock is the system's steady clock plus
// whatever the test skipped: real time still passes underneath, so code
// that polls sockets against a deadline on this clock never waits
// forever, and a test measures what a step took as the difference of two
// readings, never as the time skipped alone (each skip reaches its target
// on the clock less whatever real time already passed). FrozenClock moves
// only when skipped, to the tick: for exact arithmetic on time, with
// nothing that waits on another thread; peers on sockets of its own
// (socketpairs) act when a wait on it reaches the time of their events,
// so that a silent server costs no real time at all.

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>

#include "text/deadline.hpp"

namespace regscope::test_support {

class TestClock : public MonotonicClock {
 public:
  SteadyTime now() const override {
    const std::lock_guard lock(mutex_);
    return std::chrono::steady_clock::now() + skipped_;
  }

  // Moves the clock on at once.
  void skip(std::chrono::milliseconds duration) {
    const std::lock_guard lock(mutex_);
    skipped_ += std::max(duration, std::chrono::milliseconds::zero());
  }

  // All that tests skipped.
  std::chrono::milliseconds skipped() const {
    const std::lock_guard lock(mutex_);
    return skipped_;
  }

  // Runs `event` when a wait on this clock reaches `after` from now: an
  // answer that comes so much later.
  void schedule(std::chrono::milliseconds after, std::function<void()> event) {
    const SteadyTime at = now() + after;
    const std::lock_guard lock(mutex_);
    events_.emplace(at, std::move(event));
  }

  // Does not wait for the time: skips to the first event due by `until`
  // and runs it (giving the thread it wakes a real moment to finish), or,
  // with none due, to `until` itself.
  bool wait_until(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                  SteadyTime until, const std::function<bool()>& done) const override {
    for (;;) {
      if (done()) return true;
      std::function<void()> event;
      {
        const std::lock_guard guard(mutex_);
        const SteadyTime current = std::chrono::steady_clock::now() + skipped_;
        auto first = events_.begin();
        if (first == events_.end() || first->first > until) {
          if (current < until)
            skipped_ += std::chrono::ceil<std::chrono::milliseconds>(until - current);
          return done();
        }
        if (current < first->first) {
          skipped_ += std::chrono::ceil<std::chrono::milliseconds>(first->first - current);
        }
        event = std::move(first->second);
        events_.erase(first);
      }
      lock.unlock();
      event();
      lock.lock();
      changed.wait_for(lock, std::chrono::seconds(10), done);
    }
  }

 private:
  mutable std::mutex mutex_;
  mutable std::chrono::milliseconds skipped_{0};
  mutable std::multimap<SteadyTime, std::function<void()>> events_;
};

class FrozenClock : public MonotonicClock {
 public:
  SteadyTime now() const override {
    const std::lock_guard lock(mutex_);
    return SteadyTime{} + skipped_;
  }

  void skip(SteadyTime::duration duration) {
    const std::lock_guard lock(mutex_);
    skipped_ += std::max(duration, SteadyTime::duration::zero());
  }

  // Runs `event` when a wait for sockets on this clock reaches `after`
  // from now, and none of its sockets is ready before: what a peer on the
  // other end does then. Events at one time run in the order scheduled.
  void schedule(SteadyTime::duration after, std::function<void()> event) {
    const std::lock_guard lock(mutex_);
    events_.emplace(SteadyTime{} + skipped_ + std::max(after, SteadyTime::duration::zero()),
                    std::move(event));
  }

  // Ready sockets end the wait at once; else the clock moves to the next
  // event due by `until` and runs it, or, with none due, to `until`.
  int wait_for_sockets(pollfd* sockets, size_t count, SteadyTime until) const override {
    for (;;) {
      const int ready = ::poll(sockets, static_cast<nfds_t>(count), 0);
      if (ready != 0) return ready;
      std::function<void()> event;
      {
        const std::lock_guard lock(mutex_);
        const auto first = events_.begin();
        if (first == events_.end() || first->first > until) {
          skipped_ = std::max(skipped_, until - SteadyTime{});
          return 0;
        }
        skipped_ = std::max(skipped_, first->first - SteadyTime{});
        event = std::move(first->second);
        events_.erase(first);
      }
      event();
    }
  }

  // Nothing else moves this clock: a wait that is not already done skips
  // to its end.
  bool wait_until(std::unique_lock<std::mutex>&, std::condition_variable&, SteadyTime until,
                  const std::function<bool()>& done) const override {
    if (done()) return true;
    {
      const std::lock_guard guard(mutex_);
      skipped_ = std::max(skipped_, until - SteadyTime{});
    }
    return done();
  }

 private:
  mutable std::mutex mutex_;
  mutable SteadyTime::duration skipped_{0};
  mutable std::multimap<SteadyTime, std::function<void()>> events_;
};

}  // namespace regscope::test_support
