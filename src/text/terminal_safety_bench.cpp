#include <benchmark/benchmark.h>

#include "fixture/bench_inputs.hpp"
#include "text/terminal_safety.hpp"

namespace regscope {
namespace {

void BM_NeutralizeControls(benchmark::State& state) {
  const std::string answer = testing::largest_bench_answer();
  for (auto _ : state) benchmark::DoNotOptimize(neutralize_controls(answer));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answer.size()));
}
BENCHMARK(BM_NeutralizeControls);

void BM_NeutralizeHostileControls(benchmark::State& state) {
  std::string answer;
  while (answer.size() < 64 * 1024) answer += "\x1b]52;c;aGk=\x07\x1b[2J\xc2\x9b\x1b[31mx\x1b[0m\n";
  for (auto _ : state) benchmark::DoNotOptimize(neutralize_controls(answer));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answer.size()));
}
BENCHMARK(BM_NeutralizeHostileControls);

}  // namespace
}  // namespace regscope
