/*
 * Times run_output_pipeline on whole answers along two roads, one with links and client colours
 * left on and one with both off, each registered as a named step while the program's statics are
 * initialised.
 */
#include <benchmark/benchmark.h>

#include <sstream>

#include "main/output_pipeline.hpp"
#include "style/color_switch.hpp"
#include "support/bench_registration.hpp"

namespace regscope {
namespace {

// The whole pipeline on an answer that the run hands over, as the text
// writer does.
void pipeline(benchmark::State& state, const std::string& answer, const OutputOptions& options) {
  const ScopedStyleSettings colour({.color = true, .truecolor = false});
  // The pipeline consumes its text, so each call needs a fresh copy, made while the timer is
  // paused to keep its cost out of the result.
  state.PauseTiming();
  std::string text = answer;
  state.ResumeTiming();
  benchmark::DoNotOptimize(
      run_output_pipeline(std::move(text), false, options, VerboseLog(),
                          [](const char*) { return std::optional<std::string>(); }));
}

OutputOptions road(bool plain) {
  return {.no_hyperlinks = plain, .no_color = plain, .no_server_color = true};
}

// The comma operators run both registrations, then yield true; the constant exists only for that
// side effect.
[[maybe_unused]] const bool REGISTERED =
    (test_support::register_step(
         "pipeline-default",
         [](benchmark::State& state, const std::string& answer) {
           pipeline(state, answer, road(false));
         },
         true),
     test_support::register_step(
         "pipeline-plain",
         [](benchmark::State& state, const std::string& answer) {
           pipeline(state, answer, road(true));
         },
         false),
     true);

}  // namespace
}  // namespace regscope
