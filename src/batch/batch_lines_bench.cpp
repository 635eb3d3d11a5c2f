#include <benchmark/benchmark.h>

#include <string>

#include "batch/batch_lines.hpp"
#include "batch/quota_answers.hpp"
#include "batch/resume_list.hpp"
#include "support/bench_registration.hpp"

namespace regscope {
namespace {

// Every WHOIS answer of a batch run is checked for a quota text, the
// largest ones included.
[[maybe_unused]] const bool REGISTERED = (test_support::register_step(
                                              "quota-check",
                                              [](benchmark::State&, const std::string& answer) {
                                                benchmark::DoNotOptimize(quota_answer(answer));
                                              },
                                              true),
                                          true);

std::string list_of(size_t objects) {
  std::string list = "# objects\n";
  for (size_t i = 0; i < objects; ++i) {
    list += i % 3 == 0
                ? "host" + std::to_string(i) + ".example.com\n"
                : "  192.0." + std::to_string(i % 256) + "." + std::to_string(i % 199) + "\r\n";
  }
  return list;
}

// A list of a million objects, read as a batch run reads it.
void batch_lines(benchmark::State& state) {
  const std::string list = list_of(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    TextSource source(list);
    BatchLineReader reader(source);
    size_t count = 0;
    while (true) {
      auto next = reader.next();
      if (!next || !next.value()) break;
      ++count;
    }
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * list.size()));
}
BENCHMARK(batch_lines)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The JSON Lines of a run of a hundred thousand objects, to resume it.
void resume_list(benchmark::State& state) {
  std::string lines;
  for (int64_t i = 0; i < state.range(0); ++i) {
    lines += "{\"query\":\"host" + std::to_string(i) +
             ".example.com\",\"protocol\":\"whois\",\"answers\":[{\"server\":\"whois.example:43\","
             "\"role\":\"registry\",\"text\":\"Domain Name: HOST.EXAMPLE.COM\\nRegistrar: "
             "Example\\n\"}],\"fields\":{\"registrar\":\"Example\"}}\n";
  }
  for (auto _ : state) {
    TextSource source(lines);
    auto list = read_resume_list(source);
    benchmark::DoNotOptimize(list);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * lines.size()));
}
BENCHMARK(resume_list)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace regscope
