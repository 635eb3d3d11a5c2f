/*
 * Times color_stage on each answer that the shared registration supplies, once with colour on and
 * once with it off.
 */
#include <benchmark/benchmark.h>

#include "colorize/color_stage.hpp"
#include "style/color_switch.hpp"
#include "support/bench_registration.hpp"

namespace regscope {
namespace {

void colour(benchmark::State& state, const std::string& answer, StyleSettings settings) {
  const ScopedStyleSettings scoped(settings);
  // The stage consumes its text, so each run needs a new copy, made while the clock is stopped.
  state.PauseTiming();
  std::string text = answer;
  state.ResumeTiming();
  benchmark::DoNotOptimize(color_stage(std::move(text), {.no_server_color = true}, VerboseLog()));
}

// Initialising this constant is what registers both steps; the comma operator drops their results
// and leaves true.
[[maybe_unused]] const bool REGISTERED =
    (test_support::register_step(
         "colours",
         [](benchmark::State& state, const std::string& answer) {
           colour(state, answer, {.color = true, .truecolor = false});
         },
         true),
     // Without colour the lines are still rebuilt.
     test_support::register_step(
         "colours-switched-off",
         [](benchmark::State& state, const std::string& answer) {
           colour(state, answer, {.color = false, .truecolor = false});
         },
         false),
     true);

}  // namespace
}  // namespace regscope
