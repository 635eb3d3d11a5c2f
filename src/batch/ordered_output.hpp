#pragma once

// Results written in list order, whichever lookup ends first. A result
// that ends before an earlier one waits for it, and at most `window`
// results are reserved and not yet written: the producer that reserves
// the next place waits while the window is full, so memory stays flat
// however long the list. The writing is done, outside the lock, by the
// thread whose result completes the run of results in order.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "text/deadline.hpp"

namespace regscope {

class OrderedOutput {
 public:
  using Write = std::function<void(std::string_view)>;

  OrderedOutput(size_t window, Write write, const MonotonicClock& clock = steady_time());

  // The place of the next result in order; waits while `window` places
  // are reserved and unwritten. None after abandon().
  std::optional<size_t> reserve();

  // The result for a place that reserve() gave: written now if every
  // earlier one was, else kept until they are.
  void deliver(size_t place, std::string result);

  // Waits until every reserved place is written (or abandon()).
  void finish();

  // Writes nothing more: what waits for an earlier result is dropped, and
  // a wait in reserve() or finish() ends.
  void abandon();

  // Results written so far.
  size_t written();

 private:
  void changed();  // with the lock held

  size_t window_;
  Write write_;
  const MonotonicClock& clock_;
  std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t generation_ = 0;
  size_t next_place_ = 0;    // the next place reserve() gives
  size_t next_written_ = 0;  // the place the next write is for
  std::map<size_t, std::string> waiting_;
  bool writing_ = false;  // a thread is writing, outside the lock
  bool abandoned_ = false;
};

}  // namespace regscope
