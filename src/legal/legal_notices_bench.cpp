#include <benchmark/benchmark.h>

#include "legal/legal_notices.hpp"
#include "support/bench_registration.hpp"

namespace regscope {
namespace {

// Every line is looked at; an answer made of real ones (mixed) has a notice
// every few dozen lines.
void hide(benchmark::State& state, const std::string& answer) {
  state.PauseTiming();
  std::string text = answer;
  state.ResumeTiming();
  benchmark::DoNotOptimize(hide_legal_notices(text));
  benchmark::DoNotOptimize(text.data());
}

[[maybe_unused]] const bool REGISTERED =
    (test_support::register_step("hide-legal", hide, true), true);

}  // namespace
}  // namespace regscope
