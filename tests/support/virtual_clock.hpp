#pragma once

// Time for tests of code that runs on several threads: it stands still
// while any thread taking part runs, and moves on, at once, to the
// earliest time some thread waits for when every one of them waits on it.
// Nothing waits for real seconds, and what happens at the same instant of
// this clock happens before time moves on, however slow the machine.
//
// A thread takes part from its first wait on the clock until it ends, or
// from a Participant guard until the guard goes. Threads that a test or
// the code under test starts are announced with expect_threads(): each
// takes part from its start, as it were, once it first reads the clock, so
// time cannot move on while one of them is still starting. A thread that
// takes part must block only on this clock (a plain mutex held for a
// moment aside): one blocked elsewhere, say in join(), would hold time
// still for ever, so a test's own thread lets its guard go before it joins.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include "text/deadline.hpp"

namespace regscope::test_support {

class VirtualClock : public MonotonicClock {
  struct Waiter {
    SteadyTime until;
    std::condition_variable* changed;
    uint64_t checked;  // the generation at which it last found itself not done
  };
  struct State {
    std::mutex mutex;
    SteadyTime now;
    SteadyTime start;
    size_t participants = 0;
    size_t expected = 0;  // threads announced that have not read the clock yet
    std::list<Waiter> waiters;
    uint64_t generation = 0;
  };

  // The clocks the calling thread takes part in, left when it ends.
  struct Membership {
    std::vector<std::weak_ptr<State>> clocks;
    ~Membership() {
      for (auto& clock : clocks) {
        if (auto state = clock.lock()) leave(*state);
      }
    }
  };
  static Membership& membership() {
    thread_local Membership member;
    return member;
  }
  static void leave(State& state) {
    const std::lock_guard guard(state.mutex);
    --state.participants;
    ++state.generation;
  }

 public:
  VirtualClock() : state_(std::make_shared<State>()) {
    // Far from the steady clock's epoch, so that times before the start
    // can be written.
    state_->now = state_->start = SteadyTime() + std::chrono::hours(24 * 365);
  }

  SteadyTime now() const override {
    take_part(false);
    const std::lock_guard guard(state_->mutex);
    return state_->now;
  }

  // `count` threads about to start take part as soon as they read the clock.
  void expect_threads(size_t count) const {
    const std::lock_guard guard(state_->mutex);
    state_->expected += count;
  }

  // Read without taking part.
  std::chrono::milliseconds elapsed() const {
    const std::lock_guard guard(state_->mutex);
    return std::chrono::duration_cast<std::chrono::milliseconds>(state_->now - state_->start);
  }
  SteadyTime start() const { return state_->start; }

  // A step that takes `duration` of this clock's time.
  void sleep_for(std::chrono::milliseconds duration) const {
    std::mutex mutex;
    std::condition_variable never;
    std::unique_lock lock(mutex);
    wait_until(lock, never, now() + duration, [] { return false; });
  }

  bool wait_until(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                  SteadyTime until, const std::function<bool()>& done) const override {
    take_part(true);
    State& state = *state_;
    std::list<Waiter>::iterator me;
    {
      const std::lock_guard guard(state.mutex);
      me = state.waiters.insert(state.waiters.end(), Waiter{until, &changed, UINT64_MAX});
      ++state.generation;
    }
    const auto leave_wait = [&] {
      const std::lock_guard guard(state.mutex);
      state.waiters.erase(me);
      ++state.generation;
    };
    const auto entered = std::chrono::steady_clock::now();
    for (;;) {
      if (done()) {
        leave_wait();
        return true;
      }
      {
        const std::lock_guard guard(state.mutex);
        if (state.now >= until) {
          state.waiters.erase(me);
          ++state.generation;
          return false;
        }
        me->checked = state.generation;
        if (all_wait(state)) move_on(state);
      }
      if (std::chrono::steady_clock::now() - entered > std::chrono::seconds(60)) {
        std::fputs("virtual clock: a wait made no progress for 60 real seconds\n", stderr);
        std::abort();
      }
      // Another thread may have changed what `done` reads and notified
      // before this one waited: looking again soon makes up for it.
      changed.wait_for(lock, std::chrono::microseconds(100));
    }
  }

  // Makes the calling thread take part for the guard's life.
  class Participant {
   public:
    explicit Participant(const VirtualClock& clock) : clock_(clock) {
      clock_.take_part(true, false);
    }
    ~Participant() { leave_now(); }
    Participant(const Participant&) = delete;
    Participant& operator=(const Participant&) = delete;
    // Before the thread blocks other than on the clock.
    void leave_now() {
      if (left_) return;
      left_ = true;
      auto& clocks = membership().clocks;
      for (auto it = clocks.begin(); it != clocks.end(); ++it) {
        if (it->lock() == clock_.state_) {
          clocks.erase(it);
          leave(*clock_.state_);
          return;
        }
      }
    }

   private:
    const VirtualClock& clock_;
    bool left_ = false;
  };

 private:
  // A thread that waits takes part; one that only reads the clock, when
  // it was announced. A guard's thread is not one of those announced.
  void take_part(bool waits, bool announced = true) const {
    auto& clocks = membership().clocks;
    std::erase_if(clocks, [](const std::weak_ptr<State>& clock) { return clock.expired(); });
    for (const auto& clock : clocks) {
      if (clock.lock() == state_) return;
    }
    const std::lock_guard guard(state_->mutex);
    if (announced && state_->expected > 0) {
      --state_->expected;
    } else if (!waits) {
      return;
    }
    clocks.push_back(state_);
    ++state_->participants;
    ++state_->generation;
  }

  // Every thread that takes part waits, and each has looked at what it
  // waits for since anything last changed.
  static bool all_wait(const State& state) {
    if (state.expected > 0 || state.waiters.size() < state.participants) return false;
    for (const Waiter& waiter : state.waiters) {
      if (waiter.checked != state.generation) return false;
    }
    return true;
  }

  static void move_on(State& state) {
    SteadyTime earliest = SteadyTime::max();
    for (const Waiter& waiter : state.waiters) earliest = std::min(earliest, waiter.until);
    if (earliest == SteadyTime::max() || earliest - state.start > std::chrono::hours(24 * 100)) {
      std::fputs("virtual clock: every thread waits, for something no time brings\n", stderr);
      std::abort();
    }
    state.now = earliest;
    ++state.generation;
    for (const Waiter& waiter : state.waiters) waiter.changed->notify_all();
  }

  std::shared_ptr<State> state_;
};

}  // namespace regscope::test_support
