/*
 * Turns a batch run's counts into one status line and redraws it in place through the caller's
 * writer. Both update and tick pass through progress_due before draw, which records when the line
 * was drawn and that it is showing; erasing relies on the latter. One mutex guards the counts and
 * the drawing state, while the enabled flag is set once at construction and read without it. The
 * writer runs with that mutex held, so it must not call back into the same object.
 */
#include "batch/progress_line.hpp"

#include <cmath>
#include <cstdio>

namespace regscope {
namespace {

// Carriage return, then erase to the end of the line.
constexpr std::string_view ERASE = "\r\x1b[K";

std::string plural(size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// Hours appear only from 3600 seconds on: 127 gives 2:07, 9990 gives 2:46:30.
std::string clock_text(int64_t seconds) {
  char text[32];
  if (seconds >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
  }
  return text;
}

std::string rate_text(double per_second) {
  char text[32];
  std::snprintf(text, sizeof text, per_second < 10 ? "%.1f/s" : "%.0f/s", per_second);
  return text;
}

}  // namespace

std::string progress_text(const ProgressCounts& counts, std::chrono::milliseconds elapsed,
                          size_t width) {
  std::string text = std::to_string(counts.done);
  if (counts.total) text += "/" + std::to_string(*counts.total);
  text += " done";
  const double seconds = static_cast<double>(elapsed.count()) / 1000.0;
  // Under a second, or before the first result, a rate says nothing yet.
  const bool measured = seconds >= 1 && counts.done > 0;
  const double rate = measured ? static_cast<double>(counts.done) / seconds : 0;
  text += ", " + (measured ? rate_text(rate) : std::string("-/s"));
  text += ", " + std::to_string(counts.failed) + " failed";
  if (counts.held_servers > 0) {
    text += ", " + plural(counts.held_servers, "server", "servers") + " held";
  }
  // Being measured makes the rate positive, and a total no smaller than done keeps the unsigned
  // subtraction from wrapping. With 120 of 500 done at 3.0/s, 380 / 3 is 126.67, rounded up to 127
  // and shown as 2:07.
  if (counts.total && measured && *counts.total >= counts.done) {
    const double left = static_cast<double>(*counts.total - counts.done) / rate;
    // A time past days is no estimate worth the room.
    if (left < 100.0 * 3600) text += ", " + clock_text(std::llround(std::ceil(left))) + " left";
  }
  // Width 0 must leave here, as width - 1 would wrap to a huge number and cut nothing.
  if (width == 0) return {};
  if (text.size() > width - 1) text.resize(width - 1);
  return text;
}

bool progress_due(std::optional<SteadyTime> last_drawn, SteadyTime now) {
  return !last_drawn || now - *last_drawn >= PROGRESS_INTERVAL;
}

// The rate is measured from construction, not from the first update. The clock is kept by
// reference and must outlive this object.
ProgressLine::ProgressLine(bool terminal, size_t width, Write write, const MonotonicClock& clock)
    : enabled_(terminal && width > 1),
      width_(width),
      write_(std::move(write)),
      clock_(clock),
      start_(clock.now()) {}

void ProgressLine::draw(SteadyTime now) {
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - start_);
  // The new text goes over the old and only then is the rest erased, so a shorter line leaves no
  // tail of a longer one.
  write_(std::string("\r") + progress_text(counts_, elapsed, width_) + "\x1b[K");
  last_drawn_ = now;
  shown_ = true;
}

void ProgressLine::update(const ProgressCounts& counts) {
  if (!enabled_) return;
  const std::lock_guard lock(mutex_);
  // Stored before the checks below, so counts that come too soon to draw are there for a later
  // tick.
  counts_ = counts;
  if (finished_) return;
  const SteadyTime now = clock_.now();
  if (progress_due(last_drawn_, now)) draw(now);
}

void ProgressLine::tick() {
  if (!enabled_) return;
  const std::lock_guard lock(mutex_);
  if (finished_) return;
  const SteadyTime now = clock_.now();
  if (progress_due(last_drawn_, now)) draw(now);
}

// The time of the last draw stays, so erasing does not make the line due any sooner.
void ProgressLine::erase_locked() {
  if (!shown_) return;
  write_(ERASE);
  shown_ = false;
}

void ProgressLine::erase() {
  if (!enabled_) return;
  const std::lock_guard lock(mutex_);
  erase_locked();
}

void ProgressLine::finish() {
  if (!enabled_) return;
  const std::lock_guard lock(mutex_);
  erase_locked();
  // Set under the same lock as the erase, so an update waiting for the mutex cannot draw the line
  // again.
  finished_ = true;
}

}  // namespace regscope
