/*
 * Hands out places in order and writes results in that same order, holding early ones in a map
 * under one mutex. The thread that delivers the next result due becomes the writer and drains what
 * follows it. Waiters watch a generation counter that moves with each change they may wait for.
 */
#include "batch/ordered_output.hpp"

#include <algorithm>
#include <chrono>

namespace regscope {
namespace {

constexpr std::chrono::hours WAIT_AGAIN{1};

}  // namespace

// A window of 0 becomes 1, or reserve() would wait forever.
OrderedOutput::OrderedOutput(size_t window, Write write, const MonotonicClock& clock)
    : window_(std::max<size_t>(window, 1)), write_(std::move(write)), clock_(clock) {}

void OrderedOutput::changed() {
  ++generation_;
  changed_.notify_all();
}

std::optional<size_t> OrderedOutput::reserve() {
  std::unique_lock lock(mutex_);
  while (!abandoned_ && next_place_ - next_written_ >= window_) {
    const uint64_t seen = generation_;
    clock_.wait_until(lock, changed_, clock_.now() + WAIT_AGAIN,
                      [&] { return generation_ != seen; });
  }
  if (abandoned_) return std::nullopt;
  return next_place_++;
}

// Places already written or never reserved are ignored.
void OrderedOutput::deliver(size_t place, std::string result) {
  std::unique_lock lock(mutex_);
  if (abandoned_ || place < next_written_ || place >= next_place_) return;
  waiting_.emplace(place, std::move(result));
  // Whoever writes takes every result that is next in order, this one
  // included, so one writer at a time is enough.
  if (writing_) return;
  writing_ = true;
  for (auto next = waiting_.find(next_written_); next != waiting_.end() && !abandoned_;
       next = waiting_.find(next_written_)) {
    std::string text = std::move(next->second);
    waiting_.erase(next);
    lock.unlock();
    write_(text);
    lock.lock();
    // Counted after the write, so a place fills the window until its text is out.
    ++next_written_;
    changed();
  }
  writing_ = false;
  changed();
}

void OrderedOutput::finish() {
  std::unique_lock lock(mutex_);
  // Waiting for writing_ as well lets the last writer leave its loop first.
  while (!abandoned_ && (next_written_ < next_place_ || writing_)) {
    const uint64_t seen = generation_;
    clock_.wait_until(lock, changed_, clock_.now() + WAIT_AGAIN,
                      [&] { return generation_ != seen; });
  }
}

void OrderedOutput::abandon() {
  const std::lock_guard lock(mutex_);
  abandoned_ = true;
  waiting_.clear();
  changed();
}

size_t OrderedOutput::written() {
  const std::lock_guard lock(mutex_);
  return next_written_;
}

}  // namespace regscope
