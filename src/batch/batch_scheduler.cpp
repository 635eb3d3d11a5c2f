/*
 * Runs queued lookups on a fixed set of worker threads, choosing the first one whose server has
 * room. One mutex guards the queue, the counts per server and the flags, and is released while a
 * lookup runs. Changes to them, and those the gate reports, raise a generation number and wake all
 * waiters; a waiter notes the number under the lock before it waits, so no change is missed
 * between its look and its sleep.
 */
#include "batch/batch_scheduler.hpp"

#include <algorithm>

namespace regscope {
namespace {

// Idle workers look again at least this often, on any clock.
constexpr std::chrono::hours IDLE_WAIT{1};

}  // namespace

BatchScheduler::BatchScheduler(ServerGate& gate, SchedulerSettings settings,
                               const MonotonicClock& clock)
    : gate_(gate), settings_(settings), clock_(clock) {
  // With no worker nothing would run, and with a queue of zero submit() would wait for room that
  // never comes.
  settings_.parallel = std::max(settings_.parallel, 1u);
  settings_.max_pending = std::max<size_t>(settings_.max_pending, 1);
  gate_.on_change([this] {
    const std::lock_guard lock(mutex_);
    changed();
  });
  workers_.reserve(settings_.parallel);
  for (unsigned i = 0; i < settings_.parallel; ++i) workers_.emplace_back([this] { work(); });
}

BatchScheduler::~BatchScheduler() {
  // After finish() there are no workers left, and the gate is then not stopped. The callback goes
  // last in either case, as it holds this object's address.
  if (!workers_.empty()) {
    stop();
    join();
  }
  gate_.on_change({});
}

void BatchScheduler::changed() {
  ++generation_;
  changed_.notify_all();
}

bool BatchScheduler::submit(BatchJob job) {
  std::unique_lock lock(mutex_);
  while (pending_.size() >= settings_.max_pending && !stopping_) {
    const uint64_t seen = generation_;
    clock_.wait_until(lock, changed_, clock_.now() + IDLE_WAIT,
                      [&] { return generation_ != seen || stopping_; });
  }
  if (stopping_) return false;
  pending_.push_back(std::move(job));
  ++unfinished_;
  changed();
  return true;
}

// Brings the counts up to date, then decides. If arrivals went from 10 to 12 and 3 lookups were on
// their way, 1 still is. With a limit of 2, one query in flight and that one arriving fill the
// server, so the answer is no.
bool BatchScheduler::has_room(const ServerKey& server, SteadyTime now, SteadyTime& wake) {
  const ServerLoad load = gate_.load(server);
  ServerCount& count = counts_[server];
  // Lookups that reached the queue since the last look are no longer on
  // their way (others' arrivals count too: an error towards starting more).
  const uint64_t arrived = load.arrivals - std::min(count.arrivals, load.arrivals);
  count.arriving -= static_cast<unsigned>(std::min<uint64_t>(count.arriving, arrived));
  count.arrivals = load.arrivals;
  if (load.held_until) {
    if (*load.held_until > now + settings_.lookup_time) return true;
    wake = std::min(wake, *load.held_until);
    return false;
  }
  const unsigned most = load.limits.max_in_flight;
  return count.running < most && load.in_flight + load.waiting + count.arriving < most;
}

// Each server is judged once a scan, so when it has no room all its jobs are passed over and they
// keep their order among themselves.
std::deque<BatchJob>::iterator BatchScheduler::pick(SteadyTime now, SteadyTime& wake) {
  std::map<ServerKey, bool> room;
  for (auto job = pending_.begin(); job != pending_.end(); ++job) {
    auto known = room.find(job->first_server);
    if (known == room.end()) {
      known = room.emplace(job->first_server, has_room(job->first_server, now, wake)).first;
    }
    if (known->second) return job;
  }
  return pending_.end();
}

void BatchScheduler::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    const SteadyTime now = clock_.now();
    if (stopping_) return;
    SteadyTime wake = now + IDLE_WAIT;
    const auto picked = pick(now, wake);
    if (picked != pending_.end()) {
      BatchJob job = std::move(*picked);
      pending_.erase(picked);
      ServerCount& count = counts_[job.first_server];
      ++count.running;
      ++count.arriving;
      changed();
      lock.unlock();
      job.run();
      lock.lock();
      ServerCount& ended = counts_[job.first_server];
      --ended.running;
      // A lookup that ended without reaching its first server's queue (a
      // wrong guess, an early failure) is on its way there no more.
      ended.arriving = std::min(ended.arriving, ended.running);
      --unfinished_;
      changed();
      continue;
    }
    if (finishing_ && pending_.empty()) return;
    const uint64_t seen = generation_;
    clock_.wait_until(lock, changed_, wake, [&] { return generation_ != seen || stopping_; });
  }
}

void BatchScheduler::finish() {
  std::unique_lock lock(mutex_);
  finishing_ = true;
  changed();
  while (unfinished_ > 0 && !stopping_) {
    const uint64_t seen = generation_;
    clock_.wait_until(lock, changed_, clock_.now() + IDLE_WAIT,
                      [&] { return generation_ != seen || stopping_; });
  }
  lock.unlock();
  join();
}

void BatchScheduler::stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    // Taken off before the queue is cleared, so that unfinished_ counts just the lookups still
    // running.
    unfinished_ -= pending_.size();
    pending_.clear();
    changed();
  }
  // Called without the lock, since the gate's change callback takes the same mutex.
  gate_.stop();
}

void BatchScheduler::join() {
  for (auto& worker : workers_) {
    if (worker.joinable()) worker.join();
  }
  workers_.clear();
}

}  // namespace regscope
