/*
 * Checks same_endpoint on pairs of literals parsed by numeric_address, so no name lookup takes
 * part.
 */
#include "protocol/socket_address.hpp"

#include <gtest/gtest.h>

#include "protocol/tcp_stream.hpp"

namespace regscope {
namespace {

SocketAddress address(const std::string& host, uint16_t port) {
  auto made = numeric_address(host, port);
  // EXPECT rather than ASSERT, which needs a function returning void; a bad literal is reported
  // and the test goes on with an empty address.
  EXPECT_TRUE(made.ok()) << host;
  return made.ok() ? made.value() : SocketAddress{};
}

TEST(SameEndpoint, AddressesNotSpellings) {
  struct Case {
    const char* a;
    uint16_t a_port;
    const char* b;
    uint16_t b_port;
    bool same;
  };
  const Case cases[] = {
      {"127.0.0.1", 43, "127.0.0.1", 43, true},
      {"127.0.0.1", 43, "::ffff:127.0.0.1", 43, true},
      {"::ffff:127.0.0.1", 43, "127.0.0.1", 43, true},
      {"::ffff:7f00:1", 43, "::ffff:127.0.0.1", 43, true},
      {"2001:db8::1", 43, "2001:DB8:0:0::1", 43, true},
      {"127.0.0.1", 43, "127.0.0.1", 4343, false},
      {"127.0.0.1", 43, "127.0.0.2", 43, false},
      {"127.0.0.1", 43, "::1", 43, false},
      {"::1", 43, "::ffff:0.0.0.1", 43, false},
      {"127.0.0.1", 43, "::127.0.0.1", 43, false},  // IPv4-compatible, not mapped
  };
  for (const auto& c : cases) {
    EXPECT_EQ(same_endpoint(address(c.a, c.a_port), address(c.b, c.b_port)), c.same)
        << c.a << " " << c.a_port << " / " << c.b << " " << c.b_port;
  }
  // Zeroed storage has family AF_UNSPEC, which neither branch handles, so two empty addresses
  // differ although their bytes agree.
  EXPECT_FALSE(same_endpoint(SocketAddress{}, SocketAddress{}));
}

}  // namespace
}  // namespace regscope
