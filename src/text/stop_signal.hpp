#pragma once

// A run's stop, as Ctrl-C asks for it. stop() may be called from a signal
// handler; whatever waits on the run's behalf looks at it: a wait for
// sockets on a StoppableClock ends at once, a list being read ends, an
// HTTP transfer is aborted. What is already written stands.

#include <atomic>
#include <cstddef>

#include "text/deadline.hpp"

namespace regscope {

class StopSignal {
 public:
  StopSignal();
  ~StopSignal();
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;

  // Async-signal-safe.
  void stop() noexcept;
  bool stopped() const noexcept { return stopped_.load(); }
  // Readable once stopped, for a poll(2) beside other descriptors; -1 when
  // no pipe could be had (then only stopped() tells).
  int fd() const { return pipe_[0]; }

 private:
  std::atomic<bool> stopped_{false};
  int pipe_[2] = {-1, -1};
};

// `base`, but for its waits for sockets, which end at once once `stop` is
// stopped, as a wait that failed with ECANCELED.
class StoppableClock : public MonotonicClock {
 public:
  StoppableClock(const MonotonicClock& base, const StopSignal& stop) : base_(base), stop_(stop) {}

  SteadyTime now() const override { return base_.now(); }
  bool wait_until(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                  SteadyTime until, const std::function<bool()>& done) const override {
    return base_.wait_until(lock, changed, until, done);
  }
  int wait_for_sockets(pollfd* sockets, size_t count, SteadyTime until) const override;

 private:
  const MonotonicClock& base_;
  const StopSignal& stop_;
};

}  // namespace regscope
