// The shapes of Markdown that CommonMark parsers handle badly, each at
// 1 MiB (the largest answer we render) and, when the bounds refuse it
// there, at the largest size they let through: the bounds are checked and
// what they let through is rendered, as the Markdown stage does with an
// answer it recognises as Markdown (a server can always make it so). A
// refusal costs one pass over the text; what is let through stays within
// the entry's budget, in CPU time (see the table in
// tests/support/markdown_pathological.hpp and BENCHMARKS.md).

#include <benchmark/benchmark.h>

#include <string>

#include "markdown/markdown_bounds.hpp"
#include "markdown/markdown_renderer.hpp"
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

class NoDisplay : public ImageDisplay {
 public:
  Result<void> display_image_file(const std::string&, PictureBudget&, std::string&) override {
    return Error{"no display", "benchmark"};
  }
};

void run_stage(benchmark::State& state, const std::string& input, double budget_ms) {
  const ScopedStyleSettings colour({true, false});
  NoDisplay display;
  const ImageContext images{display, "/nonexistent"};
  for (auto _ : state) {
    if (!markdown_refusal(input)) benchmark::DoNotOptimize(render_markdown(input, false, images));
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
