// The shapes of Markdown that CommonMark parsers handle badly, each through
// the Markdown stage at 1 MiB (the largest answer it renders) and, when the
// bounds refuse it there, at the largest size they let through: the
// refusal costs one pass over the text, and what is let through stays
// within the entry's budget (see the table in
// tests/support/markdown_pathological.hpp and BENCHMARKS.md).

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "markdown/markdown_bounds.hpp"
#include "markdown/markdown_stage.hpp"
#include "style/color_switch.hpp"
#include "support/markdown_pathological.hpp"

namespace regscope {
namespace {

using test_support::pathological_markdown;
using test_support::PathologicalMarkdown;

// The largest size up to MAX_MARKDOWN_BYTES at which `shape` is let
// through, found by halving: its inputs grow with the size asked.
size_t largest_admitted(const PathologicalMarkdown& shape) {
  size_t low = 0;
  size_t high = MAX_MARKDOWN_BYTES;
  while (high - low > 64) {
    const size_t middle = low + (high - low) / 2;
    if (markdown_refusal(shape.build(middle))) {
      high = middle;
    } else {
      low = middle;
    }
  }
  return low;
}

void run_stage(benchmark::State& state, const std::string& input, double budget_ms) {
  const ScopedStyleSettings colour({true, false});
  const EnvLookup env = [](const char* name) -> std::optional<std::string> {
    if (std::string_view(name) == "TERM") return "dumb";
    return std::nullopt;
  };
  const VerboseLog quiet;
  for (auto _ : state) {
    std::ostringstream terminal;
    benchmark::DoNotOptimize(markdown_stage(input, {true, false}, env, quiet, terminal));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(input.size()));
  state.counters["budget_ms"] = budget_ms;
}

std::string bench_name(const char* name, const std::string& size) {
  std::string out = "pathological_markdown/";
  for (const char* c = name; *c != '\0'; ++c) out += *c == ' ' ? '-' : *c;
  return out + "/" + size;
}

void add(const PathologicalMarkdown& shape, size_t bytes, const std::string& size) {
  benchmark::RegisterBenchmark(bench_name(shape.name, size).c_str(), [&shape, bytes](
                                                                         benchmark::State& state) {
    const std::string input = shape.build(bytes);
    run_stage(state, input, shape.budget_ms);
  })->Unit(benchmark::kMillisecond);
}

const bool registered = [] {
  for (const PathologicalMarkdown& shape : pathological_markdown()) {
    add(shape, MAX_MARKDOWN_BYTES, "1MiB");
    if (shape.road == test_support::MarkdownRoad::Ordinary) {
      const size_t admitted = largest_admitted(shape);
      add(shape, admitted, "admitted-" + std::to_string(admitted));
    }
  }
  return true;
}();

}  // namespace
}  // namespace regscope
