/*
 * Drives the ordered writer with results that end out of order, with a full window, with many
 * threads at once and with a run given up halfway. Apart from the first test, which needs one
 * thread and never fills its window, the tests run on a virtual clock, so the moments at which
 * waits end can be compared exactly. The write callbacks append to a plain string without a lock
 * of their own and so rely on the writer's promise of one write at a time.
 */
#include "batch/ordered_output.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/paced_servers.hpp"
#include "support/virtual_clock.hpp"

namespace regscope {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using test_support::VirtualClock;

TEST(OrderedOutput, ResultsAreWrittenInListOrderWhateverOrderTheyEnd) {
  const std::vector<std::vector<size_t>> orders = {
      {0, 1, 2, 3}, {3, 2, 1, 0}, {1, 0, 3, 2}, {2, 3, 0, 1}, {0, 3, 1, 2}};
  for (const auto& order : orders) {
    std::string out;
    OrderedOutput output(4, [&](std::string_view text) { out += text; });
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(output.reserve(), i);
    bool first_delivered = false;
    for (const size_t place : order) {
      output.deliver(place, std::to_string(place) + "\n");
      // Place 0 opens the way: in the order 2, 3, 0, 1, nothing may appear after the first two
      // deliveries.
      first_delivered = first_delivered || place == 0;
      // Nothing is written before the results ahead of it.
      if (!first_delivered) {
        EXPECT_EQ(out, "");
      }
    }
    EXPECT_EQ(out, "0\n1\n2\n3\n");
    EXPECT_EQ(output.written(), 4u);
  }
}

// With a window of 3, places 0 to 2 are given at once. Results 2 and 1 end after one second but
// free nothing, since 0 is still missing. At 1 + 4 = 5 seconds, "a" arrives, all three are
// written, and places 3 and 4 are given at that moment.
TEST(OrderedOutput, TheProducerWaitsWhileTheWindowIsFull) {
  VirtualClock clock;
  std::string out;
  OrderedOutput output(
      3, [&](std::string_view text) { out += text; }, clock);
  std::vector<std::optional<size_t>> places;
  std::vector<milliseconds> reserved_at;
  test_support::run_threads(clock, 2, [&](size_t thread) {
    if (thread == 0) {
      // The producer: the fourth place waits for the first result.
      for (int i = 0; i < 5; ++i) {
        places.push_back(output.reserve());
        reserved_at.push_back(clock.elapsed());
      }
      return;
    }
    // Later results end first, and wait for the first.
    clock.sleep_for(seconds(1));
    output.deliver(2, "c");
    output.deliver(1, "b");
    clock.sleep_for(seconds(4));
    output.deliver(0, "a");
    clock.sleep_for(seconds(1));
    output.deliver(3, "d");
    output.deliver(4, "e");
  });
  EXPECT_EQ(places, (std::vector<std::optional<size_t>>{0, 1, 2, 3, 4}));
  EXPECT_EQ(reserved_at, (std::vector<milliseconds>{seconds(0), seconds(0), seconds(0), seconds(5),
                                                    seconds(5)}));
  EXPECT_EQ(out, "abcde");
}

TEST(OrderedOutput, ManyThreadsWriteOneWholeResultAtATimeInOrder) {
  VirtualClock clock;
  std::string out;
  std::atomic<bool> inside = false;
  std::atomic<bool> overlapped = false;
  const size_t count = 400;
  OrderedOutput output(
      16,
      [&](std::string_view text) {
        // exchange() returns the old value, so true means that another thread was still inside the
        // callback.
        if (inside.exchange(true)) overlapped = true;
        out += text;
        inside = false;
      },
      clock);
  // Guards the queue alone; the output has its own lock.
  std::mutex mutex;
  std::vector<size_t> queue;
  std::condition_variable ready;
  // Eight workers finish results after random times; one producer reserves.
  std::vector<milliseconds> delays(count);
  // A fixed seed gives the same delays on every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (auto& delay : delays) delay = milliseconds(random() % 5000);
  test_support::run_threads(clock, 9, [&](size_t thread) {
    if (thread == 8) {
      for (size_t i = 0; i < count; ++i) {
        const auto place = output.reserve();
        ASSERT_TRUE(place);
        std::unique_lock lock(mutex);
        queue.push_back(*place);
      }
      output.finish();
      return;
    }
    // Workers take places from the front, so the earliest unwritten one is never stuck behind
    // later ones. That keeps the window moving although it holds 16 places and there are eight
    // workers.
    for (;;) {
      std::optional<size_t> place;
      {
        std::unique_lock lock(mutex);
        if (!queue.empty()) {
          place = queue.front();
          queue.erase(queue.begin());
        }
      }
      if (!place) {
        // An empty queue may just mean that the producer is waiting for room, so a worker leaves
        // once the whole count is written and otherwise looks again after ten milliseconds.
        if (output.written() == count) return;
        clock.sleep_for(milliseconds(10));
        continue;
      }
      clock.sleep_for(delays[*place]);
      output.deliver(*place, "result " + std::to_string(*place) + "\n");
    }
  });
  std::string expected;
  for (size_t i = 0; i < count; ++i) expected += "result " + std::to_string(i) + "\n";
  EXPECT_EQ(out, expected);
  EXPECT_FALSE(overlapped);
}

TEST(OrderedOutput, AbandonWritesNothingMoreAndEndsTheWaits) {
  VirtualClock clock;
  std::string out;
  OrderedOutput output(
      2, [&](std::string_view text) { out += text; }, clock);
  // Starts as a value reserve() would not give here, so the empty result must come from the wait
  // that abandon() ended.
  std::optional<size_t> third = 99;
  test_support::run_threads(clock, 2, [&](size_t thread) {
    if (thread == 0) {
      EXPECT_EQ(output.reserve(), 0u);
      EXPECT_EQ(output.reserve(), 1u);
      third = output.reserve();
      return;
    }
    clock.sleep_for(seconds(1));
    output.deliver(1, "b");
    output.abandon();
    // This would have released "b" too, had the output not been abandoned first.
    output.deliver(0, "a");
  });
  EXPECT_EQ(third, std::nullopt);
  EXPECT_EQ(out, "");
  // Returns at once although places 0 and 1 were never written.
  output.finish();
}

}  // namespace
}  // namespace regscope
