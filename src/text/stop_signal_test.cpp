#include "text/stop_signal.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

namespace regscope {
namespace {

// A pipe nothing is written to: a wait for it lasts until its end.
struct QuietPipe {
  QuietPipe() { EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0); }
  ~QuietPipe() {
    ::close(fds[0]);
    ::close(fds[1]);
  }
  int fds[2] = {-1, -1};
};

TEST(StoppableClock, AStopEndsAWaitForSocketsAtOnce) {
  StopSignal stop;
  const StoppableClock clock(steady_time(), stop);
  QuietPipe quiet;
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop.stop();
  });
  pollfd wait{quiet.fds[0], POLLIN, 0};
  // An hour's wait ends with the stop, as a wait that was cancelled.
  errno = 0;
  EXPECT_EQ(clock.wait_for_sockets(&wait, 1, clock.now() + std::chrono::hours(1)), -1);
  EXPECT_EQ(errno, ECANCELED);
  stopper.join();
  // And every later one at once.
  EXPECT_EQ(clock.wait_for_sockets(&wait, 1, clock.now() + std::chrono::hours(1)), -1);
}

TEST(StoppableClock, BeforeTheStopASocketIsReadyAsEver) {
  StopSignal stop;
  const StoppableClock clock(steady_time(), stop);
  QuietPipe ready;
  ASSERT_EQ(::write(ready.fds[1], "x", 1), 1);
  pollfd wait{ready.fds[0], POLLIN, 0};
  EXPECT_EQ(clock.wait_for_sockets(&wait, 1, clock.now() + std::chrono::hours(1)), 1);
  EXPECT_TRUE(wait.revents & POLLIN);
  QuietPipe quiet;
  pollfd silent{quiet.fds[0], POLLIN, 0};
  EXPECT_EQ(clock.wait_for_sockets(&silent, 1, clock.now()), 0);
  EXPECT_FALSE(stop.stopped());
}

}  // namespace
}  // namespace regscope
