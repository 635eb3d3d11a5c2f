#pragma once

// Turns at each server for lookups that run at the same time: each server
// has its own queue, served in order of arrival, with never more queries
// in flight than its concurrency and none sooner than its interval after
// the one before, and none while the server is held. A server is held when
// it limits us (a RateLimit): for its Retry-After, for the wait its quota
// text names, or else for a backoff that doubles with each limit in a row,
// with jitter. Every hold is reported, for the verbose log.
//
// How the roads use it. The session of a --batch run owns one ServerGate,
// made from the Politeness of --rate (with stands_for() for each built-in
// server that an environment override points elsewhere), the session's
// clock, and a HoldReport that writes hold_text() to the verbose log. A run
// of one lookup has none, and its roads ask no gate. Each lookup carries
// one RetryBudget and its LookupDeadline. Wherever a road connects or sends
// a request (IANA, the registry, RADB, a registrar with --follow, a
// capability probe and the query after it; the bootstrap file, each RDAP
// request), it asks through ask_server():
//
//   auto reply = ask_server<WhoisReply>(
//       gate, whois_server_key(server.host, server.port), deadline, budget,
//       [&] { return query_whois(server, query, deadline); },
//       [](const Result<WhoisReply>& got, bool answered_earlier) {
//         return got ? rate_limit_of_answer(got.value().response)
//                    : rate_limit_of_failure(got.error(), answered_earlier);
//       });
//
// An RDAP request is judged by rate_limit_of_status(status,
// retry_after_seconds) when it got a response, by rate_limit_of_failure()
// when not. ask_server waits for the server's turn, runs the exchange and
// returns what it got; when the judge finds a rate limit, it holds the
// server and asks again at the end of the hold, up to the budget's
// retries and within the deadline. A quota answer is never returned as the
// object's answer: when retries or time run out, the caller gets an Error
// of kind RateLimited, or of kind TimedOut when no turn came in time.
//
// Why a blocking gate. The roads are straight-line code over blocking
// sockets and libcurl's easy interface; cutting them into callbacks for an
// event loop would rewrite them for no gain, since the servers' own limits,
// not threads, bound how fast a list goes. So each lookup runs on one of
// BatchScheduler's --parallel worker threads and acquire() blocks that
// thread, on the session's clock, until its turn (or its deadline). A
// worker waiting for one server is not free for others, so the scheduler
// starts a lookup only when the server it asks first has room
// (batch_scheduler.hpp).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "batch/politeness.hpp"
#include "batch/rate_limit.hpp"
#include "text/deadline.hpp"
#include "text/result.hpp"

namespace regscope {

inline constexpr unsigned DEFAULT_RETRIES = 4;

struct RetrySettings {
  std::chrono::milliseconds first_backoff{1000};
  // Past this a server's hold stops doubling: with every lookup's deadline
  // shorter, the lookups to it fail at once until the hold ends.
  std::chrono::milliseconds longest_backoff{std::chrono::minutes(15)};
  // The most a Retry-After or a quota text holds a server.
  std::chrono::milliseconds longest_hold{std::chrono::hours(24)};
};

// The retries one lookup may still make, whichever servers it asks.
class RetryBudget {
 public:
  explicit RetryBudget(unsigned retries = DEFAULT_RETRIES) : left_(retries), given_(retries) {}
  unsigned left() const { return left_; }

 private:
  friend class ServerGate;
  unsigned left_;
  unsigned given_;
};

struct HoldEvent {
  ServerKey server;
  SteadyTime until;
  std::chrono::milliseconds length;  // from when the hold began
  std::string reason;                // "it answered 429 Too Many Requests"
};
using HoldReport = std::function<void(const HoldEvent&)>;

// "held whois.example.net until 14:02:07 (3 s) because it answered ..."
// in local time, the hold having begun at `wall_now`. The host and the
// reason may hold what a server sent: the log neutralises the line.
std::string hold_text(const HoldEvent& event, std::chrono::system_clock::time_point wall_now);

// A number in [0, 1) for each backoff's jitter.
using Jitter = std::function<double()>;

// What a server's queue holds now, for the scheduler and the progress line.
struct ServerLoad {
  ServerLimits limits;
  unsigned in_flight = 0;  // turns taken and not given back
  unsigned waiting = 0;    // lookups in its queue
  uint64_t arrivals = 0;   // lookups that ever came to its queue
  std::optional<SteadyTime> held_until;
};

class ServerGate {
  struct ServerState;

 public:
  // `jitter` empty: a random one.
  explicit ServerGate(Politeness politeness, const MonotonicClock& clock = steady_time(),
                      HoldReport report = {}, Jitter jitter = {}, RetrySettings settings = {});
  ~ServerGate();
  ServerGate(const ServerGate&) = delete;
  ServerGate& operator=(const ServerGate&) = delete;

  // One turn at a server: given back when the Slot goes, or by release().
  class Slot {
   public:
    Slot(Slot&& other) noexcept;
    Slot& operator=(Slot&& other) noexcept;
    ~Slot();

    const ServerKey& server() const;
    // Whether the server answered a query of this run before.
    bool answered_earlier() const;
    // The server answered: it counts as one that answers, and its backoff
    // starts over.
    void answered();
    void release();

   private:
    friend class ServerGate;
    Slot(ServerGate* gate, ServerState* state, SteadyTime started)
        : gate_(gate), state_(state), started_(started) {}
    ServerGate* gate_;
    ServerState* state_;
    SteadyTime started_;
  };

  // Blocks until it is the caller's turn at `server`. Fails at once, kind
  // RateLimited, when the server is held past the deadline; kind TimedOut
  // when no turn can come by the deadline; kind Local after stop().
  Result<Slot> acquire(const ServerKey& server, const LookupDeadline& deadline);

  // The answer to `slot`'s query was a rate limit: gives the turn back and
  // holds the server. Success when the lookup may ask again (acquire()
  // then waits for the hold's end); an Error of kind RateLimited when the
  // budget has no retry left or the hold ends past the deadline.
  Result<void> limited(Slot&& slot, const RateLimit& limit, RetryBudget& budget,
                       const LookupDeadline& deadline);

  // Holds `server` for `length` (when that is longer than any hold it is
  // under), as if it had limited a query.
  void hold(const ServerKey& server, std::chrono::milliseconds length, const std::string& reason);

  // Every wait in the gate fails now, and every later acquire().
  void stop();

  ServerLoad load(const ServerKey& server);
  // The servers held now.
  size_t held_servers();
  // Called, with no lock of the gate held, whenever a turn is taken or
  // given back, a lookup joins or leaves a queue, or a server is held.
  // Set before the gate is used.
  void on_change(std::function<void()> listener) { listener_ = std::move(listener); }

 private:
  ServerState& state_of(const ServerKey& server);
  void give_back(ServerState& state);
  void changed();  // with the lock held: wakes the waits
  void tell_listener();
  std::chrono::milliseconds backoff(unsigned strikes);
  std::optional<HoldEvent> extend_hold(ServerState& state, SteadyTime now,
                                       std::chrono::milliseconds length, const std::string& reason);

  Politeness politeness_;
  const MonotonicClock& clock_;
  HoldReport report_;
  Jitter jitter_;
  RetrySettings settings_;
  std::function<void()> listener_;
  std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t generation_ = 0;
  uint64_t next_ticket_ = 0;
  bool stopped_ = false;
  std::map<ServerKey, std::unique_ptr<ServerState>> servers_;
};

// One exchange with `server` in its turn, asked again while `judge` finds
// a rate limit in what it got and the budget and deadline allow.
// `exchange` returns Result<T>; `judge(got, answered_earlier)` returns
// std::optional<RateLimit>.
template <class T, class Exchange, class Judge>
Result<T> ask_server(ServerGate& gate, const ServerKey& server, const LookupDeadline& deadline,
                     RetryBudget& budget, Exchange&& exchange, Judge&& judge) {
  for (;;) {
    auto slot = gate.acquire(server, deadline);
    if (!slot) return slot.error();
    Result<T> got = exchange();
    const std::optional<RateLimit> limit = judge(got, slot.value().answered_earlier());
    if (!limit) {
      if (got) slot.value().answered();
      return got;
    }
    auto again = gate.limited(std::move(slot).value(), *limit, budget, deadline);
    if (!again) return again.error();
  }
}

}  // namespace regscope
