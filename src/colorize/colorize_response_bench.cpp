#include <benchmark/benchmark.h>

#include "colorize/colorize_response.hpp"
#include "fixture/bench_inputs.hpp"
#include "style/color_switch.hpp"

namespace regscope {
namespace {

void BM_ColorizeLargestAnswer(benchmark::State& state) {
  const ScopedStyleSettings colour({true, state.range(0) != 0});
  const std::string answer = testing::largest_bench_answer();
  for (auto _ : state) benchmark::DoNotOptimize(colorize_response(answer, ColorScheme::Default));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answer.size()));
}
BENCHMARK(BM_ColorizeLargestAnswer)->Arg(0)->Arg(1);

void BM_ColorizeEveryAnswer(benchmark::State& state) {
  const ScopedStyleSettings colour({true, false});
  const auto answers = testing::bench_answers();
  int64_t bytes = 0;
  for (auto _ : state) {
    for (const auto& [name, answer] : answers) {
      benchmark::DoNotOptimize(colorize_response(answer, ColorScheme::Default));
      bytes += static_cast<int64_t>(answer.size());
    }
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ColorizeEveryAnswer);

}  // namespace
}  // namespace regscope
