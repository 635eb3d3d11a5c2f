#pragma once

// Deadlines: when a lookup, or one step of it, must be over. One is made
// per lookup and every step takes what is left of it, so a slow step
// leaves less to the next and none can restart the clock. Time is read on
// a clock that tests may replace, so that time-outs are tested without
// waiting for them.

#include <poll.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>

namespace regscope {

using SteadyTime = std::chrono::steady_clock::time_point;
using SystemTime = std::chrono::system_clock::time_point;

// The time of day, for what is kept on disk and dated: read through a
// function that tests may replace.
using WallClock = std::function<SystemTime()>;

// The system's time of day.
SystemTime system_time_now();

class MonotonicClock {
 public:
  virtual ~MonotonicClock() = default;
  virtual SteadyTime now() const = 0;
  // With `lock` held on the mutex that guards what `done` reads, waits on
  // `changed` until `done()` holds or the clock reaches `until`; returns
  // `done()`.
  virtual bool wait_until(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                          SteadyTime until, const std::function<bool()>& done) const = 0;
  // Waits as poll(2) does until one of `sockets` is ready or the clock
  // reaches `until`, and returns what poll returns: the number ready, 0
  // when `until` came first, -1 with errno set. Every wait of the
  // transport for a server goes through here, so that on a clock of the
  // tests' own a server that stays silent costs no real time.
  virtual int wait_for_sockets(pollfd* sockets, size_t count, SteadyTime until) const;
};

// The system's steady clock.
const MonotonicClock& steady_time();

class LookupDeadline {
 public:
  // At `at` on `clock`; a failure there names `bound`, the time it stands for.
  LookupDeadline(SteadyTime at, std::chrono::milliseconds bound,
                 const MonotonicClock& clock = steady_time())
      : at_(at), bound_(bound), clock_(&clock) {}

  // `bound` from now.
  static LookupDeadline after(std::chrono::milliseconds bound,
                              const MonotonicClock& clock = steady_time());

  // For a step that may take no more than `left` from now: this deadline,
  // or that earlier time, where a failure names `named` (all that the step
  // stands for, which may be more than it had left: a host's connect time
  // that an earlier connection spent in part). `left` is taken to the
  // clock's own tick: what is left of a budget that earlier steps spent in
  // part is rarely whole milliseconds, and rounding it either way would
  // give the step more or less than it has.
  LookupDeadline within(SteadyTime::duration left, std::chrono::milliseconds named) const;
  LookupDeadline within(std::chrono::milliseconds left) const { return within(left, left); }

  SteadyTime at() const { return at_; }
  std::chrono::milliseconds bound() const { return bound_; }
  const MonotonicClock& clock() const { return *clock_; }

  // Rounded up, so that a wait for the deadline never ends just before it;
  // never negative.
  std::chrono::milliseconds left() const;
  bool passed() const;

 private:
  SteadyTime at_;
  std::chrono::milliseconds bound_;
  const MonotonicClock* clock_;
};

// "30 s", or milliseconds for a duration that is not whole seconds ("250 ms").
std::string duration_text(std::chrono::milliseconds duration);

}  // namespace regscope
