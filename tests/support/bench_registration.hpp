#pragma once

// Registers a benchmark of one step on every benchmark input: the ordinary
// answers at 100 KiB, 1 MiB and 10 MiB, and the hard inputs at 1 MiB, each
// reported in bytes of input per second. Names read
// "step/shape/size", e.g. "links/ripe/10MiB".

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "support/bench_inputs.hpp"

namespace regscope::test_support {

// Runs the step once on `input` and keeps its result from the optimiser; it
// may pause the timer for preparations that are not part of the step.
using BenchStep = std::function<void(benchmark::State& state, const std::string& input)>;

struct BenchSize {
  const char* name;
  size_t bytes;
};

inline constexpr BenchSize ORDINARY_SIZES[] = {
    {"100KiB", 100 * KIB}, {"1MiB", MIB}, {"10MiB", 10 * MIB}};
inline constexpr const char* ORDINARY_SHAPES[] = {"ripe", "ripe-unique", "mixed"};
inline constexpr const char* HARD_SHAPES[] = {"inetnum-digits", "colons", "alternating"};

// Built once per run: the 10 MiB answers take a while to assemble.
inline const std::string& cached_bench_input(const std::string& shape, size_t bytes) {
  static std::map<std::pair<std::string, size_t>, std::string> inputs;
  auto [entry, added] = inputs.try_emplace({shape, bytes});
  if (added) entry->second = bench_input(shape, bytes);
  return entry->second;
}

inline void register_step(const std::string& step, const BenchStep& run, bool hard_inputs) {
  const auto add = [&](const std::string& shape, const BenchSize& size) {
    benchmark::RegisterBenchmark(
        (step + "/" + shape + "/" + size.name).c_str(),
        [run, shape, bytes = size.bytes](benchmark::State& state) {
          const std::string& input = cached_bench_input(shape, bytes);
          for (auto _ : state) run(state, input);
          state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                                  static_cast<int64_t>(input.size()));
        })
        ->Unit(benchmark::kMillisecond);
  };
  for (const char* shape : ORDINARY_SHAPES) {
    for (const BenchSize& size : ORDINARY_SIZES) add(shape, size);
  }
  if (!hard_inputs) return;
  for (const char* shape : HARD_SHAPES) add(shape, ORDINARY_SIZES[1]);
}

}  // namespace regscope::test_support
