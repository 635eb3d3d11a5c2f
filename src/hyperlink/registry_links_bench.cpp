/*
 * Registers a "links" benchmark step that times hyperlink_stage on one answer per iteration.
 */
#include <benchmark/benchmark.h>

#include "hyperlink/hyperlink_stage.hpp"
#include "support/bench_registration.hpp"

namespace regscope {
namespace {

[[maybe_unused]] const bool REGISTERED =
    (test_support::register_step(
         "links",
         [](benchmark::State& state, const std::string& answer) {
           // The stage takes its text by move, so each iteration needs a new copy, made off the
           // clock.
           state.PauseTiming();
           std::string text = answer;
           state.ResumeTiming();
           benchmark::DoNotOptimize(hyperlink_stage(std::move(text), false));
         },
         true),
     true);

}  // namespace
}  // namespace regscope
