#include <benchmark/benchmark.h>

#include "support/bench_registration.hpp"
#include "whois/radb_fallback.hpp"

namespace regscope {
namespace {

// Every first answer of a run that may fall back passes this check, the
// largest ones included.
[[maybe_unused]] const bool REGISTERED = (test_support::register_step(
                                              "empty-check",
                                              [](benchmark::State&, const std::string& answer) {
                                                benchmark::DoNotOptimize(is_empty_result(answer));
                                              },
                                              true),
                                          true);

}  // namespace
}  // namespace regscope
