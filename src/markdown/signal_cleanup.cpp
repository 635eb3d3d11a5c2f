#include "markdown/signal_cleanup.hpp"

#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>

namespace regscope {
namespace {

constexpr std::array<int, 3> CLEANUP_SIGNALS = {SIGINT, SIGTERM, SIGHUP};

// One picture file exists at a time; a few slots leave room to spare.
constexpr size_t SLOT_COUNT = 4;

struct Slot {
  // Set only once `path` is complete, cleared before it changes: the handler
  // may run between any two statements of the main program.
  volatile sig_atomic_t in_use = 0;
  char path[PATH_MAX] = {};
};

Slot slots[SLOT_COUNT];
struct sigaction previous_actions[CLEANUP_SIGNALS.size()];
size_t registered = 0;  // touched by the main program only

extern "C" void remove_registered_files(int signal_number) {
  for (const Slot& slot : slots) {
    if (slot.in_use != 0) ::unlink(slot.path);
  }
  // Back to what the signal did before we came, then again: the process
  // ends of it once this handler returns and the signal is unblocked.
  for (size_t i = 0; i < CLEANUP_SIGNALS.size(); ++i) {
    if (CLEANUP_SIGNALS[i] == signal_number)
      ::sigaction(signal_number, &previous_actions[i], nullptr);
  }
  ::raise(signal_number);
}

sigset_t cleanup_signal_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal_number : CLEANUP_SIGNALS) sigaddset(&set, signal_number);
  return set;
}

void install_handlers() {
  for (size_t i = 0; i < CLEANUP_SIGNALS.size(); ++i) {
    ::sigaction(CLEANUP_SIGNALS[i], nullptr, &previous_actions[i]);
    // Someone asked for the signal to be ignored (nohup does for SIGHUP):
    // then it cannot end the process, and the file goes as usual.
    if (previous_actions[i].sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = remove_registered_files;
    action.sa_mask = cleanup_signal_set();
    ::sigaction(CLEANUP_SIGNALS[i], &action, nullptr);
  }
}

void restore_handlers() {
  for (size_t i = 0; i < CLEANUP_SIGNALS.size(); ++i) {
    ::sigaction(CLEANUP_SIGNALS[i], &previous_actions[i], nullptr);
  }
}

}  // namespace

bool register_signal_cleanup(std::string_view path) {
  if (path.empty() || path.size() >= PATH_MAX) return false;
  for (Slot& slot : slots) {
    if (slot.in_use != 0) continue;
    std::memcpy(slot.path, path.data(), path.size());
    slot.path[path.size()] = '\0';
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slot.in_use = 1;
    if (registered++ == 0) install_handlers();
    return true;
  }
  return false;
}

void unregister_signal_cleanup(std::string_view path) {
  for (Slot& slot : slots) {
    if (slot.in_use == 0 || std::string_view(slot.path) != path) continue;
    slot.in_use = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (--registered == 0) restore_handlers();
    return;
  }
}

SignalCleanupBlock::SignalCleanupBlock() {
  const sigset_t set = cleanup_signal_set();
  ::pthread_sigmask(SIG_BLOCK, &set, &previous_mask_);
}

SignalCleanupBlock::~SignalCleanupBlock() {
  ::pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
}

}  // namespace regscope
