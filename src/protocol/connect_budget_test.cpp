#include "protocol/connect_budget.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <optional>

#include "protocol/name_resolution.hpp"
#include "support/test_clock.hpp"

namespace regscope {
namespace {

// A resolver whose answers to a name come, one call after another, each
// after its time on a frozen clock; none (or none in time) fails at the
// step's deadline.
class PacedResolver : public Resolver {
 public:
  explicit PacedResolver(test_support::FrozenClock& clock) : clock_(clock) {}

  std::deque<std::optional<SteadyTime::duration>> answers_after;

  Result<std::vector<SocketAddress>> resolve(const std::string& host, uint16_t port,
                                             const LookupDeadline& deadline) override {
    std::optional<SteadyTime::duration> after;
    if (!answers_after.empty()) {
      after = answers_after.front();
      answers_after.pop_front();
    }
    const auto left = deadline.at() - clock_.now();
    if (!after || *after >= left) {
      clock_.skip(left);
      return resolution_timed_out(host, deadline);
    }
    clock_.skip(*after);
    return std::vector<SocketAddress>{numeric_address("192.0.2.7", port).value()};
  }

 private:
  test_support::FrozenClock& clock_;
};

TEST(ConnectBudget, AHostHasAllOfItsTimeHoweverItsStepsSplitIt) {
  // The probe's lookup of the name answers a fraction of a millisecond
  // past a whole one; the query's finds the resolver silent. Between them
  // they wait the host's ten seconds, not a tick less.
  test_support::FrozenClock clock;
  PacedResolver resolver(clock);
  const ScopedNameResolver scoped(resolver);
  resolver.answers_after = {std::chrono::microseconds(1'000'400), std::nullopt};
  const LookupDeadline lookup = LookupDeadline::after(std::chrono::seconds(30), clock);
  const SteadyTime start = clock.now();
  ConnectBudget budget(direct_transport());
  ASSERT_TRUE(budget.resolve("slow.test", 43, lookup).ok());
  auto again = budget.resolve("slow.test", 43, lookup);
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error(),
            (Error{"Name resolution timed out", "no address for slow.test (no answer within 10 s)",
                   ErrorKind::Unreachable}));
  EXPECT_EQ(clock.now() - start, HOST_CONNECT_BUDGET);
  EXPECT_EQ(budget.left(), std::chrono::milliseconds::zero());
}

}  // namespace
}  // namespace regscope
