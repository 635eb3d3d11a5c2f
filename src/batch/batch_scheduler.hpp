#pragma once

// Many lookups at once, each on a worker thread of its own (--parallel N),
// started in list order as far as the servers allow: a lookup is started
// only when the server it will ask first has room for one more (its turns
// in flight, its queue and the lookups just started for it together under
// its concurrency, and it is not held). A slow or held server then keeps
// only its own lookups waiting; the workers go on with lookups to other
// servers. A lookup to a server held for longer than a lookup may take is
// started at once: it fails at once, rather than keep the run waiting for
// the hold.
//
// How a --batch run fits together, once the session serves many lookups:
//
//   ServerGate gate(politeness, session.clock(), hold_report);
//   BatchScheduler scheduler(gate, {cli.parallel, window, cli.timeout});
//   OrderedOutput output(window, write_to_stdout);
//   for each item of BatchLineReader (skipping what ResumeList answered):
//     index = output.reserve();                  // blocks while the window is full
//     scheduler.submit({first_server_of(query, session),
//                       [=] { output.deliver(index, render(lookup(query, session, gate))); }});
//   scheduler.finish();
//
// A line the reader refuses, or a query that is a usage error, is
// delivered at once, under its own index, as that line's failure. The
// writer erases the ProgressLine before it writes when standard output
// and standard error are the same terminal, and updates it after; a timer
// (or the main thread between submits) calls its tick() with the counts
// and gate.held_servers(). The
// first server is the one the road will ask first as far as the session
// knows (the registry that the server memory remembers for the TLD, else
// IANA; the RDAP host the bootstrap file names): a wrong guess costs only
// pacing, never correctness, as the gate paces every query whatever the
// guess. On Ctrl-C, stop() and OrderedOutput::abandon(): nothing queued
// starts, lookups waiting for a turn give up, and each lookup asking a
// server now ends with its exchange.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "batch/server_gate.hpp"
#include "text/deadline.hpp"

namespace regscope {

inline constexpr unsigned DEFAULT_PARALLEL = 8;

struct SchedulerSettings {
  unsigned parallel = DEFAULT_PARALLEL;
  size_t max_pending = 64;                         // lookups queued and not started
  std::chrono::milliseconds lookup_time{120'000};  // how long one lookup may take (--timeout)
};

struct BatchJob {
  ServerKey first_server;     // the server the lookup will ask first, as far as known
  std::function<void()> run;  // the lookup, which delivers its own result; it must not throw
};

class BatchScheduler {
 public:
  // Starts the workers. The gate must outlive the scheduler.
  BatchScheduler(ServerGate& gate, SchedulerSettings settings,
                 const MonotonicClock& clock = steady_time());
  // Stops, and waits for the workers.
  ~BatchScheduler();
  BatchScheduler(const BatchScheduler&) = delete;
  BatchScheduler& operator=(const BatchScheduler&) = delete;

  // Queues a lookup; blocks while `max_pending` lookups wait to start.
  // False, and the job dropped, once stopped.
  bool submit(BatchJob job);

  // Waits until every queued lookup has run, then ends the workers.
  void finish();

  // Starts nothing queued any more and ends every wait in the gate; the
  // lookups running end by themselves, and the destructor waits for them.
  void stop();

 private:
  struct ServerCount {
    unsigned running = 0;   // lookups started for it that have not ended
    unsigned arriving = 0;  // of those, ones not yet seen at the server's queue
    uint64_t arrivals = 0;  // the server's arrivals when last looked at
  };

  void work();
  // The first queued job whose server has room; `wake` learns when a held
  // server's hold ends.
  std::deque<BatchJob>::iterator pick(SteadyTime now, SteadyTime& wake);
  bool has_room(const ServerKey& server, SteadyTime now, SteadyTime& wake);
  void changed();  // with the lock held
  void join();

  ServerGate& gate_;
  SchedulerSettings settings_;
  const MonotonicClock& clock_;
  std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t generation_ = 0;
  std::deque<BatchJob> pending_;
  std::map<ServerKey, ServerCount> counts_;
  size_t unfinished_ = 0;  // queued or running
  bool finishing_ = false;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace regscope
