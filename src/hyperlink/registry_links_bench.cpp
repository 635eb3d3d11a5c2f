#include <benchmark/benchmark.h>

#include "fixture/bench_inputs.hpp"
#include "hyperlink/registry_links.hpp"

namespace regscope {
namespace {

void BM_LinkLargestAnswer(benchmark::State& state) {
  const std::string answer = testing::largest_bench_answer();
  for (auto _ : state) benchmark::DoNotOptimize(insert_registry_links(answer));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answer.size()));
}
BENCHMARK(BM_LinkLargestAnswer);

void BM_LinkEveryAnswer(benchmark::State& state) {
  const auto answers = testing::bench_answers();
  int64_t bytes = 0;
  for (auto _ : state) {
    for (const auto& [name, answer] : answers) {
      benchmark::DoNotOptimize(insert_registry_links(answer));
      bytes += static_cast<int64_t>(answer.size());
    }
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_LinkEveryAnswer);

}  // namespace
}  // namespace regscope
