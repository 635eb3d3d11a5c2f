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

// Every signal whose default action ends the process, besides the
// real-time ones (see cleanup_signals), and SIGKILL, which nothing can
// catch.
constexpr std::array<int, 22> FIXED_CLEANUP_SIGNALS = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE,
    SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE,   SIGALRM, SIGTERM,   SIGXCPU, SIGXFSZ,
    SIGPROF, SIGSYS,  SIGIO,   SIGVTALRM, SIGPWR,  SIGSTKFLT,
};

// Raised by the faulting instruction itself: holding them back would not
// stop them, only make a real fault undefined.
bool is_fault(int signal_number) {
  return signal_number == SIGILL || signal_number == SIGBUS || signal_number == SIGFPE ||
         signal_number == SIGSEGV;
}

// One picture file exists at a time; a few slots leave room to spare.
constexpr size_t SLOT_COUNT = 4;

struct Slot {
  // Set only once `path` is complete, cleared before it changes: the handler
  // may run between any two statements of the main program.
  volatile sig_atomic_t in_use = 0;
  char path[PATH_MAX] = {};
};

Slot slots[SLOT_COUNT];
// Indexed by signal number; `installed` marks those we took over.
struct sigaction previous_actions[NSIG];
bool installed[NSIG] = {};
size_t registered = 0;  // touched by the main program only

extern "C" void remove_registered_files(int signal_number) {
  for (const Slot& slot : slots) {
    if (slot.in_use != 0) ::unlink(slot.path);
  }
  // Back to what the signal did before we came, then again: the process
  // ends of it once this handler returns and the signal is unblocked (a
  // fault, by its instruction running again).
  if (signal_number > 0 && signal_number < NSIG) {
    ::sigaction(signal_number, &previous_actions[signal_number], nullptr);
  }
  ::raise(signal_number);
}

sigset_t blockable_signal_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal_number : cleanup_signals()) {
    if (!is_fault(signal_number)) sigaddset(&set, signal_number);
  }
  return set;
}

void install_handlers() {
  const sigset_t held_in_handler = blockable_signal_set();
  for (const int signal_number : cleanup_signals()) {
    if (::sigaction(signal_number, nullptr, &previous_actions[signal_number]) != 0) continue;
    // Someone asked for the signal to be ignored (nohup does for SIGHUP, we
    // do for SIGPIPE), or handles it: then it does not end the process
    // here, and the file goes as usual.
    if (previous_actions[signal_number].sa_handler != SIG_DFL ||
        (previous_actions[signal_number].sa_flags & SA_SIGINFO) != 0) {
      continue;
    }
    struct sigaction action {};
    action.sa_handler = remove_registered_files;
    action.sa_mask = held_in_handler;
    installed[signal_number] = ::sigaction(signal_number, &action, nullptr) == 0;
  }
}

void restore_handlers() {
  for (const int signal_number : cleanup_signals()) {
    if (!installed[signal_number]) continue;
    ::sigaction(signal_number, &previous_actions[signal_number], nullptr);
    installed[signal_number] = false;
  }
}

}  // namespace

const std::vector<int>& cleanup_signals() {
  static const std::vector<int> signals = [] {
    std::vector<int> all(FIXED_CLEANUP_SIGNALS.begin(), FIXED_CLEANUP_SIGNALS.end());
    // Their number is known only at run time: the C library keeps the
    // first few for itself.
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
      all.push_back(signal_number);
    }
    return all;
  }();
  return signals;
}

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
  const sigset_t set = blockable_signal_set();
  ::pthread_sigmask(SIG_BLOCK, &set, &previous_mask_);
}

SignalCleanupBlock::~SignalCleanupBlock() {
  ::pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
}

}  // namespace regscope
