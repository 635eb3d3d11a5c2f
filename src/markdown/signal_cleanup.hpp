#pragma once

// Files that must not outlive an interrupted run. While a path is
// registered, every signal whose default action ends the process (SIGINT,
// SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGXCPU, SIGABRT, SIGSEGV, the
// real-time signals and the rest; not SIGKILL, which cannot be caught)
// removes it, and the process then dies of that signal as it would have
// without us. A signal that was being ignored or handled by someone else
// is left to them. Only async-signal-safe calls happen in the handler, so
// registered paths are kept in fixed static buffers.

#include <signal.h>

#include <string_view>
#include <vector>

namespace regscope {

// Those signals, in no particular order.
const std::vector<int>& cleanup_signals();

// Registers `path` for removal on those signals; the handlers are installed
// with the first registered path. False (nothing registered) when the path
// is too long for the buffers or all of them are taken.
bool register_signal_cleanup(std::string_view path);

// Unregisters `path`; the previous handlers come back with the last one.
void unregister_signal_cleanup(std::string_view path);

// Holds those signals back while alive (but for faults: SIGSEGV, SIGBUS,
// SIGILL, SIGFPE), so that a file can be created and registered with no
// moment in between for a signal to leave it behind.
class SignalCleanupBlock {
 public:
  SignalCleanupBlock();
  ~SignalCleanupBlock();
  SignalCleanupBlock(const SignalCleanupBlock&) = delete;
  SignalCleanupBlock& operator=(const SignalCleanupBlock&) = delete;

 private:
  sigset_t previous_mask_;
};

}  // namespace regscope
