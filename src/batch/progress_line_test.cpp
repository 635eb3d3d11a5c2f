/*
 * Checks the status text as a plain function of counts, elapsed time and width, then the redrawing
 * rules of the line itself. The drawing tests hand the line their own clock and a writer that
 * appends to a vector, so the exact bytes and their order can be compared, including draws that
 * must not happen.
 */
#include "batch/progress_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/virtual_clock.hpp"

namespace regscope {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using test_support::VirtualClock;

TEST(ProgressText, DoneOfAllRateFailuresHeldAndTimeLeft) {
  struct Case {
    ProgressCounts counts;
    milliseconds elapsed;
    size_t width;
    const char* text;
  };
  // Counts are given as done, total, failed, held servers. At 0.1/s, 999 objects left take 9990
  // seconds, or 2:46:30, while 9,999,999 left pass the 100 hour bound and show no time. Width 20
  // keeps 19 characters, which ends the text right after the rate.
  const Case cases[] = {
      {{0, 500, 0, 0}, milliseconds(0), 80, "0/500 done, -/s, 0 failed"},
      {{3, 500, 0, 0}, milliseconds(900), 80, "3/500 done, -/s, 0 failed"},
      {{120, 500, 2, 1},
       seconds(40),
       80,
       "120/500 done, 3.0/s, 2 failed, 1 server held, 2:07 left"},
      {{120, 500, 2, 3},
       seconds(10),
       80,
       "120/500 done, 12/s, 2 failed, 3 servers held, 0:32 left"},
      {{1, 1000, 0, 0}, seconds(10), 80, "1/1000 done, 0.1/s, 0 failed, 2:46:30 left"},
      {{1, 10'000'000, 0, 0}, seconds(10), 80, "1/10000000 done, 0.1/s, 0 failed"},
      {{500, 500, 7, 0}, seconds(100), 80, "500/500 done, 5.0/s, 7 failed, 0:00 left"},
      // A list still being read has no total, and no time left.
      {{42, std::nullopt, 0, 0}, seconds(20), 80, "42 done, 2.1/s, 0 failed"},
      // Cut to the terminal, the last column left free.
      {{120, 500, 2, 1}, seconds(40), 20, "120/500 done, 3.0/s"},
      {{120, 500, 2, 1}, seconds(40), 1, ""},
      {{120, 500, 2, 1}, seconds(40), 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(progress_text(c.counts, c.elapsed, c.width), c.text) << c.text;
  }
}

TEST(ProgressDue, AtMostTenTimesASecond) {
  const SteadyTime start = SteadyTime() + seconds(100);
  EXPECT_TRUE(progress_due(std::nullopt, start));
  EXPECT_FALSE(progress_due(start, start));
  // The interval is inclusive: 99 ms is too soon, 100 ms is due.
  EXPECT_FALSE(progress_due(start, start + milliseconds(99)));
  EXPECT_TRUE(progress_due(start, start + milliseconds(100)));
}

TEST(ProgressLine, DrawnAtMostTenTimesASecondAndErasedAtTheEnd) {
  VirtualClock clock;
  const VirtualClock::Participant me(clock);
  std::vector<std::string> writes;
  ProgressLine line(
      true, 80, [&](std::string_view text) { writes.emplace_back(text); }, clock);
  // Times count from the clock's start and only the difference is slept, so calls must come in
  // rising order.
  const auto at = [&](milliseconds when, size_t done) {
    clock.sleep_for(when - clock.elapsed());
    line.update({done, 10, 0, 0});
  };
  at(milliseconds(0), 0);
  // The updates at 40 and 99 ms fall within 100 ms of the draw at 0, so counts 1 and 2 are stored
  // and then replaced unseen. Count 3 is due at 100 ms; count 4, at 150, waits for the tick at
  // 250.
  at(milliseconds(40), 1);
  at(milliseconds(99), 2);
  at(milliseconds(100), 3);
  at(milliseconds(150), 4);
  clock.sleep_for(milliseconds(100));
  // Nothing ended, yet the line moves on: a tick draws the last counts.
  line.tick();
  line.erase();
  // Writes nothing: the last draw was at this same instant, and erasing did not reset it. The tick
  // 100 ms later brings the line back.
  line.tick();
  clock.sleep_for(milliseconds(100));
  line.tick();
  line.finish();
  line.update({9, 10, 0, 0});
  clock.sleep_for(seconds(1));
  line.tick();
  // Every rate is "-/s" because all draws come within the first second. The two bare erasures are
  // from erase and finish; the later update and tick add nothing.
  EXPECT_EQ(writes, (std::vector<std::string>{
                        "\r0/10 done, -/s, 0 failed\x1b[K",
                        "\r3/10 done, -/s, 0 failed\x1b[K",
                        "\r4/10 done, -/s, 0 failed\x1b[K",
                        "\r\x1b[K",
                        "\r4/10 done, -/s, 0 failed\x1b[K",
                        "\r\x1b[K",
                    }));
}

TEST(ProgressLine, NothingWhenNotATerminal) {
  VirtualClock clock;
  const VirtualClock::Participant me(clock);
  std::vector<std::string> writes;
  ProgressLine line(
      false, 80, [&](std::string_view text) { writes.emplace_back(text); }, clock);
  // A full second between rounds would make each update due, so only the terminal flag can keep
  // the writes empty.
  for (int i = 0; i < 5; ++i) {
    line.update({static_cast<size_t>(i), 5, 0, 0});
    clock.sleep_for(seconds(1));
    line.tick();
  }
  line.erase();
  line.finish();
  EXPECT_TRUE(writes.empty());
}

}  // namespace
}  // namespace regscope
