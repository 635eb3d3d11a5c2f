#include "protocol/name_resolution.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <atomic>
#include <optional>
#include <thread>

#include "protocol/tcp_stream.hpp"
#include "support/test_clock.hpp"

namespace regscope {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using test_support::TestClock;

using Addresses = std::vector<SocketAddress>;

SocketAddress ipv4(const char* text) {
  SocketAddress address;
  auto& v4 = reinterpret_cast<sockaddr_in&>(address.storage);
  v4.sin_family = AF_INET;
  inet_pton(AF_INET, text, &v4.sin_addr);
  address.length = sizeof v4;
  return address;
}

// What a blocking lookup waits for: the resolver's answer.
class Gate {
 public:
  void open() {
    const std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  void wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
};

// A lookup as the C library makes it against a resolver that answers
// when the gate opens; how often it was made. The gate opens at a time
// the test gives the clock (an answer "at once" too): a wait on the test's
// clock skips over any time in which nothing is due.
struct BlockingLookup {
  std::shared_ptr<Gate> gate = std::make_shared<Gate>();
  Result<Addresses> answer = Addresses{ipv4("192.0.2.7")};
  std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);

  ThreadedResolver::Lookup function() const {
    return [gate = gate, answer = answer, calls = calls](const std::string&) {
      ++*calls;
      gate->wait();
      return answer;
    };
  }
};

// Lookups left behind end when their gates open: the next test starts
// with none running.
void wait_until_none_runs(const ThreadedResolver& resolver) {
  for (int i = 0; i < 1000 && resolver.running() > 0; ++i) {
    std::this_thread::sleep_for(milliseconds(10));
  }
  EXPECT_EQ(resolver.running(), 0u);
}

uint16_t port_of(const SocketAddress& address) {
  return ntohs(reinterpret_cast<const sockaddr_in&>(address.storage).sin_port);
}

const Error GAVE_UP{"Temporary failure in name resolution",
                    "no address for whois.test (the resolver gave no answer)",
                    ErrorKind::Unreachable};

TEST(ThreadedResolver, ResolversThatAreSlowOrSilentEndAtTheDeadline) {
  struct Case {
    const char* name;
    std::optional<milliseconds> answers_after;  // none: not while the test runs
    bool gives_up;                              // the library's own failure, not an address
    seconds bound;
  };
  // How the C library's lookup behaves against each resolver: it waits
  // for as long as its own time-outs say (five seconds a try, two tries),
  // and its answer counts only when it comes before the deadline.
  const Case cases[] = {
      {"answers at once", milliseconds(0), false, seconds(3)},
      {"drops every query", std::nullopt, false, seconds(3)},
      {"drops every query, the library gives up after two tries", seconds(10), true, seconds(3)},
      {"drops every query, the library gives up within the bound", seconds(10), true, seconds(120)},
      {"answers A, drops AAAA: the A after the AAAA time-out", seconds(5), false, seconds(3)},
      {"answers A, drops AAAA, within a longer bound", seconds(5), false, seconds(10)},
      {"trickles its answer over TCP a byte a second", seconds(52), false, seconds(3)},
  };
  for (const auto& c : cases) {
    TestClock clock;
    BlockingLookup lookup;
    if (c.gives_up) lookup.answer = GAVE_UP;
    ThreadedResolver resolver(lookup.function());
    const SteadyTime start = clock.now();
    if (c.answers_after) clock.schedule(*c.answers_after, [gate = lookup.gate] { gate->open(); });
    auto addresses = resolver.resolve("whois.test", 4343, LookupDeadline::after(c.bound, clock));
    const bool in_time = c.answers_after && *c.answers_after < c.bound;
    if (in_time && !c.gives_up) {
      ASSERT_TRUE(addresses.ok()) << c.name;
      ASSERT_EQ(addresses.value().size(), 1u) << c.name;
      EXPECT_EQ(port_of(addresses.value()[0]), 4343) << c.name;
    } else if (in_time) {
      ASSERT_FALSE(addresses.ok()) << c.name;
      EXPECT_EQ(addresses.error(), GAVE_UP) << c.name;
    } else {
      ASSERT_FALSE(addresses.ok()) << c.name;
      EXPECT_EQ(addresses.error().cause, "no address for whois.test (no answer within " +
                                             std::to_string(c.bound.count()) + " s)")
          << c.name;
      EXPECT_EQ(addresses.error().kind, ErrorKind::TimedOut) << c.name;
    }
    // The answer when it came, else the deadline; not a moment more. On
    // the clock: the real time that passed before a skip (a thread started
    // under load) is time the skip did not need to make up.
    const milliseconds waited = in_time ? *c.answers_after : milliseconds(c.bound);
    const auto took = clock.now() - start;
    EXPECT_GE(took, waited) << c.name;
    EXPECT_LT(took, waited + seconds(1)) << c.name;
    lookup.gate->open();
    wait_until_none_runs(resolver);
  }
}

TEST(ThreadedResolver, TheLookupsFailureIsItsAnswer) {
  TestClock clock;
  BlockingLookup lookup;
  lookup.answer = Error{"Name or service not known", "no address for whois.test (name not known)",
                        ErrorKind::Unreachable};
  ThreadedResolver resolver(lookup.function());
  clock.schedule(milliseconds(0), [gate = lookup.gate] { gate->open(); });
  auto addresses = resolver.resolve("whois.test", 43, LookupDeadline::after(seconds(3), clock));
  ASSERT_FALSE(addresses.ok());
  EXPECT_EQ(addresses.error(), lookup.answer.error());
}

TEST(ThreadedResolver, ANameAskedAgainWaitsForTheLookupStillRunning) {
  TestClock clock;
  BlockingLookup lookup;
  ThreadedResolver resolver(lookup.function());
  // The capability probe gave up on the name; the query asks again.
  EXPECT_FALSE(resolver.resolve("whois.test", 43, LookupDeadline::after(seconds(2), clock)).ok());
  clock.schedule(seconds(1), [gate = lookup.gate] { gate->open(); });
  auto addresses = resolver.resolve("whois.test", 43, LookupDeadline::after(seconds(8), clock));
  ASSERT_TRUE(addresses.ok());
  EXPECT_EQ(*lookup.calls, 1);
  wait_until_none_runs(resolver);
  // Once answered, a name is looked up afresh.
  clock.schedule(milliseconds(0), [] {});
  ASSERT_TRUE(resolver.resolve("whois.test", 43, LookupDeadline::after(seconds(8), clock)).ok());
  EXPECT_EQ(*lookup.calls, 2);
}

TEST(ThreadedResolver, LookupsLeftBehindAreBounded) {
  TestClock clock;
  BlockingLookup lookup;
  ThreadedResolver resolver(lookup.function(), 2);
  for (const char* name : {"a.test", "b.test"}) {
    EXPECT_FALSE(resolver.resolve(name, 43, LookupDeadline::after(seconds(1), clock)).ok()) << name;
  }
  EXPECT_EQ(resolver.running(), 2u);
  const auto before = clock.skipped();
  auto third = resolver.resolve("c.test", 43, LookupDeadline::after(seconds(1), clock));
  ASSERT_FALSE(third.ok());
  EXPECT_EQ(third.error().cause,
            "no address for c.test (the resolver has not answered 2 earlier "
            "lookups)");
  EXPECT_EQ(clock.skipped(), before);  // refused at once, not waited for
  // When the resolver answers at last, their places are free again.
  lookup.gate->open();
  wait_until_none_runs(resolver);
  clock.schedule(milliseconds(0), [] {});
  EXPECT_TRUE(resolver.resolve("c.test", 43, LookupDeadline::after(seconds(1), clock)).ok());
}

// A resolver that answers every name with one address and counts the names.
class CountingResolver : public Resolver {
 public:
  Result<Addresses> resolve(const std::string& host, uint16_t port,
                            const LookupDeadline&) override {
    names.push_back(host);
    SocketAddress address = ipv4("192.0.2.9");
    reinterpret_cast<sockaddr_in&>(address.storage).sin_port = htons(port);
    return Addresses{address};
  }
  std::vector<std::string> names;
};

TEST(NameResolver, NamesGoToTheProcesssResolverAndLiteralsNever) {
  CountingResolver counting;
  const ScopedNameResolver scoped(counting);
  for (const char* literal : {"192.0.2.7", "2001:db8::1"}) {
    auto addresses = resolve(literal, 43);
    ASSERT_TRUE(addresses.ok()) << literal;
    EXPECT_EQ(addresses.value().size(), 1u) << literal;
  }
  EXPECT_TRUE(counting.names.empty());
  auto named = resolve("whois.test", 4343);
  ASSERT_TRUE(named.ok());
  EXPECT_EQ(port_of(named.value()[0]), 4343);
  EXPECT_EQ(counting.names, std::vector<std::string>{"whois.test"});
}

}  // namespace
}  // namespace regscope
