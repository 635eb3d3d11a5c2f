/*
 * Times neutralize_controls and the scan that can spare it, as steps over answers that the shared
 * registration passes in, and the neutraliser once more on a synthetic text dense with escapes.
 */
#include <benchmark/benchmark.h>

#include "support/bench_registration.hpp"
#include "text/terminal_safety.hpp"

namespace regscope {
namespace {

[[maybe_unused]] const bool REGISTERED =
    (test_support::register_step(
         "neutralize",
         [](benchmark::State&, const std::string& answer) {
           benchmark::DoNotOptimize(neutralize_controls(answer));
         },
         false),
     // The scan that spares a clean answer the copy above.
     test_support::register_step(
         "quick-scan",
         [](benchmark::State&, const std::string& answer) {
           benchmark::DoNotOptimize(may_need_neutralizing(answer));
         },
         false),
     true);

void BM_NeutralizeHostileControls(benchmark::State& state) {
  // The repeated line is 29 bytes long, so the loop stops after 2260 of them, at 65540 bytes, just
  // past 64 KiB.
  std::string answer;
  while (answer.size() < 64 * 1024) answer += "\x1b]52;c;aGk=\x07\x1b[2J\xc2\x9b\x1b[31mx\x1b[0m\n";
  for (auto _ : state) benchmark::DoNotOptimize(neutralize_controls(answer));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answer.size()));
}
BENCHMARK(BM_NeutralizeHostileControls);

}  // namespace
}  // namespace regscope
