#include "batch/lookup_turns.hpp"

namespace regscope {

void LookupTurns::log_hold(const ServerKey& server) const {
  if (!log_->enabled()) return;
  if (const auto hold = gate_->hold_of(server)) {
    // The hold began when it was set, which may be a moment before now:
    // the time of day it ends is now and what is left of it.
    const auto left = hold->until - gate_->clock().now();
    const auto began = wall_clock_() + std::chrono::duration_cast<SystemTime::duration>(
                                           left - SteadyTime::duration(hold->length));
    log_->line("Rate limit: " + hold_text(*hold, began));
  }
}

}  // namespace regscope
