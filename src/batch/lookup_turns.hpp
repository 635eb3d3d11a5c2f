#pragma once

// One lookup's part in a batch run: the run's gate, the retries left to
// this lookup whichever servers it asks, and its verbose log, which says
// each time a server it asked is held and why. The roads take a pointer to
// one wherever they ask a server; none (a run of one lookup) asks at once,
// as if there were no gate.

#include <chrono>
#include <optional>

#include "batch/rate_limit.hpp"
#include "batch/server_gate.hpp"
#include "log/verbose_log.hpp"
#include "text/deadline.hpp"
#include "text/result.hpp"

namespace regscope {

class LookupTurns {
 public:
  LookupTurns(ServerGate& gate, const VerboseLog& log, WallClock wall_clock,
              unsigned retries = DEFAULT_RETRIES)
      : gate_(&gate), log_(&log), wall_clock_(std::move(wall_clock)), budget_(retries) {}

  ServerGate& gate() const { return *gate_; }
  RetryBudget& budget() { return budget_; }

  // Says in the log how `server` is held, after one of its answers
  // limited this lookup.
  void log_hold(const ServerKey& server) const;

 private:
  ServerGate* gate_;
  const VerboseLog* log_;
  WallClock wall_clock_;
  RetryBudget budget_;
};

// One exchange with `server` in this lookup's turn there, asked again
// while `judge` finds a rate limit in what it got (see ask_server); with
// no turns, the exchange at once and nothing judged.
template <class T, class Exchange, class Judge>
Result<T> ask_in_turn(LookupTurns* turns, const ServerKey& server, const LookupDeadline& deadline,
                      Exchange&& exchange, Judge&& judge) {
  if (!turns) return exchange();
  return ask_server<T>(turns->gate(), server, deadline, turns->budget(), exchange, judge,
                       [&] { turns->log_hold(server); });
}

}  // namespace regscope
