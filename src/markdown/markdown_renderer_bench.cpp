/*
 * Times render_markdown with pictures off on two inputs, a set of small documents and one large
 * one. The fixture is loaded before the timed loop, so reading it is not measured, and a benchmark
 * whose fixture is absent is skipped with an error.
 */
#include <benchmark/benchmark.h>

#include "fixture/shared_fixtures.hpp"
#include "markdown/image_display.hpp"
#include "markdown/markdown_renderer.hpp"
#include "style/color_switch.hpp"

namespace regscope {
namespace {

// Fills the place of a display that ImageContext needs; it fails on every call, so no picture work
// could enter the timings.
class NoDisplay : public ImageDisplay {
 public:
  Result<void> display_image_file(const std::string&, PictureBudget&, std::string&) override {
    return Error{"no display", "benchmark"};
  }
};

// Every CommonMark example in turn; the time per iteration divided by the
// number of examples is the cost of one small document.
void BM_RenderCommonMarkExamples(benchmark::State& state) {
  const ScopedStyleSettings colour({true, false});
  const auto examples = test_support::commonmark_examples();
  if (examples.empty()) {
    state.SkipWithError("no CommonMark examples beside the checkout");
    return;
  }
  NoDisplay display;
  const ImageContext images{display, "/tmp"};
  for (auto _ : state) {
    for (const auto& example : examples) {
      benchmark::DoNotOptimize(render_markdown(example, false, images));
    }
  }
  // A rate turned upside down gives seconds per example: 10 iterations over 600 examples in 3 s
  // are 2000 a second, shown as 0.0005 s.
  state.counters["per_example"] =
      benchmark::Counter(static_cast<double>(state.iterations() * examples.size()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RenderCommonMarkExamples)->Unit(benchmark::kMillisecond);

// The whole CommonMark spec file as one document.
void BM_RenderLargeDocument(benchmark::State& state) {
  const ScopedStyleSettings colour({true, false});
  const auto text = test_support::read_shared_fixture("markdown/commonmark-spec.txt");
  if (!text) {
    state.SkipWithError("no CommonMark spec file beside the checkout");
    return;
  }
  NoDisplay display;
  const ImageContext images{display, "/tmp"};
  for (auto _ : state) benchmark::DoNotOptimize(render_markdown(*text, false, images));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text->size()));
}
BENCHMARK(BM_RenderLargeDocument)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace regscope
