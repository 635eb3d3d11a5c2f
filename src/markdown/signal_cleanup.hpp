#pragma once

// Files that must not outlive an interrupted run. While a path is
// registered, SIGINT, SIGTERM or SIGHUP removes it, and the process then
// dies of that signal as it would have without us (a signal that was being
// ignored stays ignored). Only async-signal-safe calls happen in the
// handler, so registered paths are kept in fixed static buffers.

#include <signal.h>

#include <string_view>

namespace regscope {

// Registers `path` for removal on those signals; the handlers are installed
// with the first registered path. False (nothing registered) when the path
// is too long for the buffers or all of them are taken.
bool register_signal_cleanup(std::string_view path);

// Unregisters `path`; the previous handlers come back with the last one.
void unregister_signal_cleanup(std::string_view path);

// Holds those signals back while alive, so that a file can be created and
// registered with no moment in between for a signal to leave it behind.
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
