#include <benchmark/benchmark.h>

#include "protocol/name_resolution.hpp"

namespace regscope {
namespace {

// What resolving on a thread of its own costs a name that /etc/hosts
// answers at once, beside the C library's lookup alone.
void BM_SystemLookup(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(system_name_lookup("localhost"));
}
BENCHMARK(BM_SystemLookup);

void BM_ThreadedLookup(benchmark::State& state) {
  ThreadedResolver resolver;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        resolver.resolve("localhost", 43, LookupDeadline::after(std::chrono::seconds(10))));
  }
}
BENCHMARK(BM_ThreadedLookup);

}  // namespace
}  // namespace regscope
