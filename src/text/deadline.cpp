/*
 * Computes deadlines on a replaceable monotonic clock and turns them into waits on condition
 * variables and sockets. A LookupDeadline holds a point in time, the bound to name in a failure
 * and a pointer to its clock, which must outlive it; deadlines derived through `within` share that
 * clock.
 */
#include "text/deadline.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace regscope {
namespace {

class SystemSteadyClock : public MonotonicClock {
 public:
  SteadyTime now() const override { return std::chrono::steady_clock::now(); }
  bool wait_until(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                  SteadyTime until, const std::function<bool()>& done) const override {
    return changed.wait_until(lock, until, done);
  }
};

}  // namespace

SystemTime system_time_now() {
  return std::chrono::system_clock::now();
}

int MonotonicClock::wait_for_sockets(pollfd* sockets, size_t count, SteadyTime until) const {
  // Rounded up, so that a wait never ends just before `until`.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now());
  // poll takes a negative timeout as "wait for ever", so a time already past becomes 0, which only
  // looks at the sockets and returns.
  const int timeout =
      static_cast<int>(std::clamp<int64_t>(left.count(), 0, std::numeric_limits<int>::max()));
  return ::poll(sockets, static_cast<nfds_t>(count), timeout);
}

const MonotonicClock& steady_time() {
  static const SystemSteadyClock clock;
  return clock;
}

LookupDeadline LookupDeadline::after(std::chrono::milliseconds bound, const MonotonicClock& clock) {
  return LookupDeadline(clock.now() + bound, bound, clock);
}

LookupDeadline LookupDeadline::within(SteadyTime::duration left,
                                      std::chrono::milliseconds named) const {
  const SteadyTime earlier = clock_->now() + std::max(left, SteadyTime::duration::zero());
  // A tie keeps this deadline and its bound: with 3 s left of a 4 s lookup, a 3 s step reports 4
  // s.
  if (earlier >= at_) return *this;
  return LookupDeadline(earlier, named, *clock_);
}

std::chrono::milliseconds LookupDeadline::left() const {
  // With 1.5 ms to go this gives 2 ms.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(at_ - clock_->now());
  return std::max(left, std::chrono::milliseconds::zero());
}

bool LookupDeadline::passed() const {
  return clock_->now() >= at_;
}

std::string duration_text(std::chrono::milliseconds duration) {
  // Zero counts as whole seconds and gives "0 s".
  if (duration.count() % 1000 == 0) return std::to_string(duration.count() / 1000) + " s";
  return std::to_string(duration.count()) + " ms";
}

}  // namespace regscope
