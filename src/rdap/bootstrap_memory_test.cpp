/*
 * Checks that lookups running at once share a single load per URL, and that a failed load leaves
 * nothing behind. The load functions count their calls, which tells a stored registry from a new
 * load.
 */
#include "rdap/bootstrap_memory.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace regscope {
namespace {

const std::string URL = "https://data.iana.org/rdap/dns.json";

TEST(BootstrapMemory, LookupsAtOnceHaveTheFileOnce) {
  BootstrapMemory memory;
  std::atomic<int> loads = 0;
  std::vector<std::thread> lookups;
  for (int i = 0; i < 8; ++i) {
    lookups.emplace_back([&] {
      auto registry = memory.get(URL, [&]() -> Result<BootstrapRegistry> {
        ++loads;
        // Keeps the first load running long enough for the other threads to ask while it is under
        // way.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return BootstrapRegistry{{}, "https://answered.example/dns.json"};
      });
      ASSERT_TRUE(registry);
      EXPECT_EQ(registry.value()->url, "https://answered.example/dns.json");
    });
  }
  for (auto& lookup : lookups) lookup.join();
  EXPECT_EQ(loads, 1);
  ASSERT_TRUE(memory.known(URL));
  EXPECT_FALSE(memory.known("https://data.iana.org/rdap/ipv4.json"));
}

TEST(BootstrapMemory, ALoadThatFailedIsTriedAgain) {
  BootstrapMemory memory;
  int loads = 0;
  const auto load = [&]() -> Result<BootstrapRegistry> {
    if (++loads == 1) return Error{"Request failed", "refused", ErrorKind::Refused};
    return BootstrapRegistry{{}, URL};
  };
  const auto first = memory.get(URL, load);
  ASSERT_FALSE(first);
  EXPECT_EQ(first.error().kind, ErrorKind::Refused);
  EXPECT_FALSE(memory.known(URL));
  EXPECT_TRUE(memory.get(URL, load));
  // Served from memory: the first call failed, the second loaded, and this one must leave the
  // count at two.
  EXPECT_TRUE(memory.get(URL, load));
  EXPECT_EQ(loads, 2);
}

}  // namespace
}  // namespace regscope
