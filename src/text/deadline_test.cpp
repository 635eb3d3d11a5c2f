#include "text/deadline.hpp"

#include <gtest/gtest.h>

#include "support/test_clock.hpp"

namespace regscope {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(LookupDeadline, AStepTakesWhatIsLeftAndNamesTheBoundItMeets) {
  // Exact times left: real time passing between two readings would take
  // a millisecond off now and then.
  test_support::FrozenClock clock;
  const LookupDeadline lookup = LookupDeadline::after(seconds(4), clock);
  clock.skip(seconds(1));
  struct Case {
    milliseconds step;
    milliseconds named;
    milliseconds left;
    milliseconds bound;
  };
  const Case cases[] = {
      // The step's own limit comes first, and names what the step stands for.
      {seconds(2), seconds(2), seconds(2), seconds(2)},
      {seconds(2), seconds(10), seconds(2), seconds(10)},
      // The lookup's deadline comes first: the lookup's bound is named.
      {seconds(30), seconds(30), seconds(3), seconds(4)},
      {seconds(3), seconds(3), seconds(3), seconds(4)},
      {milliseconds(-5), seconds(10), seconds(0), seconds(10)},
  };
  for (const auto& c : cases) {
    const LookupDeadline step = lookup.within(c.step, c.named);
    EXPECT_EQ(step.left(), c.left) << c.step.count();
    EXPECT_EQ(step.bound(), c.bound) << c.step.count();
    EXPECT_LE(step.at(), lookup.at()) << c.step.count();
  }
  // What is left of a budget that earlier steps spent in part is kept to
  // the tick, neither rounded down nor up.
  EXPECT_EQ(lookup.within(std::chrono::microseconds(1500), seconds(10)).at() - clock.now(),
            std::chrono::microseconds(1500));
  clock.skip(seconds(3));
  EXPECT_TRUE(lookup.passed());
  EXPECT_EQ(lookup.left(), milliseconds(0));
  EXPECT_EQ(lookup.within(seconds(30)).bound(), seconds(4));
}

TEST(DurationText, SecondsWhenWhole) {
  EXPECT_EQ(duration_text(seconds(30)), "30 s");
  EXPECT_EQ(duration_text(milliseconds(2500)), "2500 ms");
  EXPECT_EQ(duration_text(milliseconds(0)), "0 s");
}

}  // namespace
}  // namespace regscope
