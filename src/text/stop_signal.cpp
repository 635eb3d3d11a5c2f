/*
 * Records a stop both in a flag and in a pipe, and adds that pipe to socket waits so that one
 * under way wakes.
 */
#include "text/stop_signal.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace regscope {

StopSignal::StopSignal() {
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) pipe_[0] = pipe_[1] = -1;
}

StopSignal::~StopSignal() {
  for (const int fd : pipe_) {
    if (fd >= 0) ::close(fd);
  }
}

void StopSignal::stop() noexcept {
  // Set before the write, so whoever the pipe wakes finds stopped() true.
  stopped_.store(true);
  if (pipe_[1] >= 0) {
    // A signal handler may interrupt code that has yet to read its own errno.
    const int saved = errno;
    // The pipe is left readable: one byte is enough for every poll.
    [[maybe_unused]] const ssize_t written = ::write(pipe_[1], "x", 1);
    errno = saved;
  }
}

int StoppableClock::wait_for_sockets(pollfd* sockets, size_t count, SteadyTime until) const {
  const auto cancelled = [] {
    errno = ECANCELED;
    return -1;
  };
  if (stop_.stopped()) return cancelled();
  if (stop_.fd() < 0) return base_.wait_for_sockets(sockets, count, until);
  std::vector<pollfd> polls(sockets, sockets + count);
  polls.push_back({stop_.fd(), POLLIN, 0});
  const int ready = base_.wait_for_sockets(polls.data(), polls.size(), until);
  if (ready < 0) return ready;
  // A stop wins over sockets ready at the same time; past here `ready` counts only the caller's.
  if (polls.back().revents != 0 || stop_.stopped()) return cancelled();
  for (size_t i = 0; i < count; ++i) sockets[i].revents = polls[i].revents;
  return ready;
}

}  // namespace regscope
