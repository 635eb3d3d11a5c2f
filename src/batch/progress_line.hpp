#pragma once

// One line on a terminal's standard error that says how a batch run goes:
// objects done of all, the rate, failures, servers held and the time
// left. It is drawn again at most ten times a second, erased before any
// output that shares the terminal and at the end, and never drawn when
// standard error is not a terminal: a script's logs get none of it.

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "text/deadline.hpp"

namespace regscope {

inline constexpr std::chrono::milliseconds PROGRESS_INTERVAL{100};

struct ProgressCounts {
  size_t done = 0;              // objects with a result, failures included
  std::optional<size_t> total;  // none while the list is still being read
  size_t failed = 0;
  size_t held_servers = 0;

  friend bool operator==(const ProgressCounts&, const ProgressCounts&) = default;
};

// "120/500 done, 3.2/s, 2 failed, 1 server held, 1:58 left", cut to
// `width` columns less one (a line that fills the last column wraps on
// some terminals, and then cannot be erased). ASCII only.
std::string progress_text(const ProgressCounts& counts, std::chrono::milliseconds elapsed,
                          size_t width);

// Whether the line may be drawn again: never drawn, or drawn at least
// PROGRESS_INTERVAL before `now`.
bool progress_due(std::optional<SteadyTime> last_drawn, SteadyTime now);

class ProgressLine {
 public:
  using Write = std::function<void(std::string_view)>;

  // Draws with `write` (standard error) only when `terminal`; `width` is
  // the terminal's.
  ProgressLine(bool terminal, size_t width, Write write,
               const MonotonicClock& clock = steady_time());

  // The counts now: drawn when due, else kept for the next draw.
  void update(const ProgressCounts& counts);
  // Draws the last counts if they were not drawn and the line is due: for
  // a timer, so that the rate and the time left move while nothing ends.
  void tick();
  // Takes the line off the terminal before other output; the next update
  // or tick that is due draws it again.
  void erase();
  // Takes the line off for good.
  void finish();

 private:
  void draw(SteadyTime now);  // with the lock held
  void erase_locked();

  bool enabled_;
  size_t width_;
  Write write_;
  const MonotonicClock& clock_;
  SteadyTime start_;
  std::mutex mutex_;
  ProgressCounts counts_;
  std::optional<SteadyTime> last_drawn_;
  bool shown_ = false;
  bool finished_ = false;
};

}  // namespace regscope
