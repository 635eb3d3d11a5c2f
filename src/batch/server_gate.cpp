/*
 * Gives out turns at servers to lookups on many threads, and holds a server back after it signals
 * a rate limit. acquire() queues a ticket and sleeps until that ticket is first, a place is free,
 * and both the interval and the hold are over; the Slot it returns keeps the place until it is
 * released or passed to limited(). One mutex guards the state of all servers, and each change
 * bumps a generation counter that wakes the waiting threads. The listener and the hold report are
 * called only after the mutex is let go, so they may call back into the gate.
 */
#include "batch/server_gate.hpp"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <random>

namespace regscope {

using std::chrono::milliseconds;

// Lives behind a unique_ptr in servers_, and entries are not erased, so the raw pointers that
// Slots keep stay valid as long as the gate does. Its changing fields are read and written with
// the gate's mutex held.
struct ServerGate::ServerState {
  ServerKey key;
  ServerLimits limits;
  unsigned in_flight = 0;
  std::deque<uint64_t> queue;  // tickets, first come first served
  uint64_t arrivals = 0;
  std::optional<SteadyTime> last_start;
  // The earliest time stands for no hold: it is never later than now, and any query's start is at
  // or after hold_began, so the first limit counts as a strike.
  SteadyTime held_until = SteadyTime::min();
  SteadyTime hold_began = SteadyTime::min();
  std::string hold_reason;
  unsigned strikes = 0;  // limits in a row, one per hold begun after the query
  bool answered = false;
};

namespace {

// std::function must be copyable, so the engine sits behind a shared_ptr and copies draw from one
// sequence. The engine has no lock of its own; backoff() calls it under the gate's mutex.
Jitter random_jitter() {
  auto engine = std::make_shared<std::mt19937_64>(std::random_device{}());
  return [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}

// Rounds up, so that 2500 ms reads "3 s" and the text does not promise an end earlier than the
// real one.
std::string seconds_text(milliseconds length) {
  const auto seconds = std::chrono::ceil<std::chrono::seconds>(length);
  return std::to_string(seconds.count()) + " s";
}

}  // namespace

std::string hold_text(const HoldEvent& event, std::chrono::system_clock::time_point wall_now) {
  const std::time_t until = std::chrono::system_clock::to_time_t(
      wall_now + std::chrono::ceil<std::chrono::seconds>(event.length));
  std::tm local{};
  localtime_r(&until, &local);
  char clock[16];
  std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
  return "held " + server_name(event.server) + " until " + clock + " (" +
         seconds_text(event.length) + ") because " + event.reason;
}

ServerGate::ServerGate(Politeness politeness, const MonotonicClock& clock, HoldReport report,
                       Jitter jitter, RetrySettings settings)
    : politeness_(std::move(politeness)),
      clock_(clock),
      report_(std::move(report)),
      jitter_(jitter ? std::move(jitter) : random_jitter()),
      settings_(settings) {}

ServerGate::~ServerGate() = default;

// Call with the mutex held: the first mention of a server inserts its entry into the map.
ServerGate::ServerState& ServerGate::state_of(const ServerKey& server) {
  auto& state = servers_[server];
  if (!state) {
    state = std::make_unique<ServerState>();
    state->key = server;
    state->limits = politeness_.limits(server);
    // With a limit of 0 no turn would ever come free, and each lookup would wait until its
    // deadline.
    state->limits.max_in_flight = std::max(state->limits.max_in_flight, 1u);
  }
  return *state;
}

// Call with the mutex held. The waits compare generation_ with the value they last saw, so a
// change made between a thread's check and its sleep is not lost.
void ServerGate::changed() {
  ++generation_;
  changed_.notify_all();
}

void ServerGate::tell_listener() {
  if (listener_) listener_();
}

// Each pass of the loop works out the earliest time this ticket could start, then refuses, takes
// the turn, or sleeps until something may have changed. Every way out removes the ticket from the
// queue; one left behind would block all later ones.
Result<ServerGate::Slot> ServerGate::acquire(const ServerKey& server,
                                             const LookupDeadline& deadline) {
  std::unique_lock lock(mutex_);
  ServerState& state = state_of(server);
  const uint64_t ticket = next_ticket_++;
  state.queue.push_back(ticket);
  ++state.arrivals;
  changed();
  // The listener may call load(), which takes the same mutex, so the lock is dropped around the
  // call. The ticket is already queued and keeps its place.
  lock.unlock();
  tell_listener();
  lock.lock();
  const std::string name = server_name(server);
  for (;;) {
    const SteadyTime now = clock_.now();
    std::optional<Error> refusal;
    // The latest time means the turn's time is unknown: others are ahead, or all places are taken.
    // Only the first ticket with a place free gets a real time.
    SteadyTime turn = SteadyTime::max();
    const bool first = state.queue.front() == ticket;
    if (first && state.in_flight < state.limits.max_in_flight) {
      turn = state.held_until;
      if (state.last_start) turn = std::max(turn, *state.last_start + state.limits.min_interval);
    }
    // The order matters. A stop beats everything, and a hold past the deadline refuses a lookup
    // wherever it stands in the queue. A turn that is ready is taken before the deadline is looked
    // at.
    if (stopped_) {
      refusal = Error{"Stopped before asking " + name, "the run was stopped", ErrorKind::Local};
    } else if (state.held_until > now && state.held_until > deadline.at()) {
      refusal = Error{name + " is rate limiting: held for " +
                          seconds_text(std::chrono::ceil<milliseconds>(state.held_until - now)) +
                          " more, past this lookup's time",
                      state.hold_reason, ErrorKind::RateLimited};
    } else if (turn <= now) {
      state.queue.pop_front();
      ++state.in_flight;
      // The interval runs from start to start, not from the end of an answer. The same time goes
      // into the Slot, where limited() compares it with hold_began.
      state.last_start = now;
      changed();
      lock.unlock();
      tell_listener();
      return Slot(this, &state, now);
    } else if (now >= deadline.at() || (turn != SteadyTime::max() && turn > deadline.at())) {
      refusal = Error{
          "No turn at " + name + " came within the lookup's " + duration_text(deadline.bound()),
          name + " was busy or held", ErrorKind::TimedOut};
    }
    if (refusal) {
      // A lookup can give up from the middle of the queue, so its ticket has to be searched for.
      state.queue.erase(std::find(state.queue.begin(), state.queue.end(), ticket));
      changed();
      lock.unlock();
      tell_listener();
      return *refusal;
    }
    const uint64_t seen = generation_;
    // With the turn's time unknown this sleeps until the deadline, unless a change comes first.
    // Waking is no promise of a turn: the loop computes everything again, as a hold may have been
    // extended meanwhile.
    clock_.wait_until(lock, changed_, std::min(turn, deadline.at()),
                      [&] { return generation_ != seen || stopped_; });
  }
}

void ServerGate::give_back(ServerState& state) {
  {
    const std::lock_guard lock(mutex_);
    --state.in_flight;
    changed();
  }
  tell_listener();
}

// With a first backoff of 1000 ms, 3 strikes and a jitter of 0.5, this gives 4000 * 1.25 = 5000
// ms. Strikes can be 0 when an answer reset them and a query older than the hold is then limited;
// that counts as 1.
milliseconds ServerGate::backoff(unsigned strikes) {
  const double first = static_cast<double>(settings_.first_backoff.count());
  const double longest = static_cast<double>(settings_.longest_backoff.count());
  const double doubled = first * std::exp2(std::clamp(strikes, 1u, 64u) - 1.0);
  // Never shorter than the doubling asks, up to half again as long, so
  // that lookups held together do not all come back at once.
  const double jittered =
      std::min(doubled, longest) * (1.0 + 0.5 * std::clamp(jitter_(), 0.0, 1.0));
  // The cap is applied again after the jitter, so the longest backoff is a true maximum.
  return milliseconds(static_cast<int64_t>(std::min(jittered, longest)));
}

// Call with the mutex held. A hold only ever grows: one that would end no later than the present
// one changes nothing and yields no event, so it is not reported. The caller reports the event
// after unlocking.
std::optional<HoldEvent> ServerGate::extend_hold(ServerState& state, SteadyTime now,
                                                 milliseconds length, const std::string& reason) {
  const SteadyTime until = now + length;
  if (until <= state.held_until) return std::nullopt;
  state.held_until = until;
  state.hold_began = now;
  state.hold_reason = reason;
  return HoldEvent{state.key, until, length, reason};
}

Result<void> ServerGate::limited(Slot&& slot, const RateLimit& limit, RetryBudget& budget,
                                 const LookupDeadline& deadline) {
  ServerState& state = *slot.state_;
  std::optional<HoldEvent> event;
  std::optional<Error> verdict;
  {
    const std::lock_guard lock(mutex_);
    const SteadyTime now = clock_.now();
    // Queries that were in flight when the hold began are the same episode:
    // four 429s to four requests at once double the backoff only once.
    if (slot.started_ >= state.hold_began) ++state.strikes;
    const milliseconds length =
        limit.retry_after ? std::min<milliseconds>(*limit.retry_after, settings_.longest_hold)
                          : backoff(state.strikes);
    // Must follow the strike test above, since it moves hold_began to now.
    event = extend_hold(state, now, length, limit.reason);
    if (slot.gate_) --state.in_flight;
    // The place was given back by hand because release() would lock the mutex again. Clearing the
    // gate keeps the Slot's destructor from giving it back twice.
    slot.gate_ = nullptr;
    changed();
    const std::string name = server_name(state.key);
    // The hold stands even when this lookup gives up, so it protects the server from the others
    // too. A retry is used up only when the lookup may really ask again.
    if (budget.left_ == 0) {
      verdict = Error{name + " is rate limiting: gave up after " + std::to_string(budget.given_) +
                          (budget.given_ == 1 ? " retry" : " retries"),
                      limit.reason, ErrorKind::RateLimited};
    } else if (state.held_until > deadline.at()) {
      verdict = Error{name + " is rate limiting: held for " +
                          seconds_text(std::chrono::ceil<milliseconds>(state.held_until - now)) +
                          ", past this lookup's time",
                      limit.reason, ErrorKind::RateLimited};
    } else {
      --budget.left_;
    }
  }
  if (event && report_) report_(*event);
  tell_listener();
  if (verdict) return *verdict;
  return {};
}

void ServerGate::hold(const ServerKey& server, milliseconds length, const std::string& reason) {
  std::optional<HoldEvent> event;
  {
    const std::lock_guard lock(mutex_);
    ServerState& state = state_of(server);
    // Adds no strike, but sets hold_began, so limits to queries already in flight add none either.
    event = extend_hold(state, clock_.now(), std::min(length, settings_.longest_hold), reason);
    changed();
  }
  if (event && report_) report_(*event);
  tell_listener();
}

void ServerGate::stop() {
  {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
    changed();
  }
  tell_listener();
}

// Asking about an unknown server creates its entry, with zero arrivals and the limits politeness
// gives it.
ServerLoad ServerGate::load(const ServerKey& server) {
  const std::lock_guard lock(mutex_);
  const ServerState& state = state_of(server);
  ServerLoad load{state.limits, state.in_flight, static_cast<unsigned>(state.queue.size()),
                  state.arrivals, std::nullopt};
  if (state.held_until > clock_.now()) load.held_until = state.held_until;
  return load;
}

size_t ServerGate::held_servers() {
  const std::lock_guard lock(mutex_);
  const SteadyTime now = clock_.now();
  return static_cast<size_t>(
      std::count_if(servers_.begin(), servers_.end(),
                    [&](const auto& entry) { return entry.second->held_until > now; }));
}

// Only the gate pointer is taken from the source: a Slot with no gate owns no turn, so the turn is
// given back once.
ServerGate::Slot::Slot(Slot&& other) noexcept
    : gate_(std::exchange(other.gate_, nullptr)), state_(other.state_), started_(other.started_) {}

ServerGate::Slot& ServerGate::Slot::operator=(Slot&& other) noexcept {
  if (this != &other) {
    // The turn held so far goes back first, or its place would stay taken for good. Moving a Slot
    // onto itself is skipped, as it would lose its own turn here.
    release();
    gate_ = std::exchange(other.gate_, nullptr);
    state_ = other.state_;
    started_ = other.started_;
  }
  return *this;
}

ServerGate::Slot::~Slot() {
  release();
}

const ServerKey& ServerGate::Slot::server() const {
  return state_->key;
}

bool ServerGate::Slot::answered_earlier() const {
  if (!gate_) return false;
  const std::lock_guard lock(gate_->mutex_);
  return state_->answered;
}

// Ends the doubling but not a hold already running. After release() it does nothing.
void ServerGate::Slot::answered() {
  if (!gate_) return;
  const std::lock_guard lock(gate_->mutex_);
  state_->answered = true;
  state_->strikes = 0;
}

void ServerGate::Slot::release() {
  if (!gate_) return;
  // The pointer is cleared before the call, so a second release(), or the destructor after it,
  // finds nothing to give back.
  std::exchange(gate_, nullptr)->give_back(*state_);
}

}  // namespace regscope
