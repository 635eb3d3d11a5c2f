#include <benchmark/benchmark.h>

#include "fixture/bench_inputs.hpp"
#include "main/radb_fallback.hpp"

namespace regscope {
namespace {

// Every answer of the run passes this check, the largest ones included.
void BM_IsEmptyResult(benchmark::State& state) {
  const std::string answer = testing::largest_bench_answer();
  for (auto _ : state) benchmark::DoNotOptimize(is_empty_result(answer));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answer.size()));
}
BENCHMARK(BM_IsEmptyResult);

}  // namespace
}  // namespace regscope
