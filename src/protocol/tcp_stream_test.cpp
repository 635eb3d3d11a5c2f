#include "protocol/tcp_stream.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

namespace regscope {
namespace {

TEST(ResolveEndpoint, LiteralsWithoutBrackets) {
  auto v4 = resolve_endpoint("192.0.2.7:43");
  ASSERT_TRUE(v4.ok());
  ASSERT_EQ(v4.value().size(), 1u);
  const auto* in4 = reinterpret_cast<const sockaddr_in*>(&v4.value()[0].storage);
  EXPECT_EQ(in4->sin_family, AF_INET);
  EXPECT_EQ(ntohs(in4->sin_port), 43);

  // The last colon separates the port, so an IPv6 literal needs no brackets.
  auto v6 = resolve_endpoint("2001:db8::1:4343");
  ASSERT_TRUE(v6.ok());
  ASSERT_FALSE(v6.value().empty());
  const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&v6.value()[0].storage);
  EXPECT_EQ(in6->sin6_family, AF_INET6);
  EXPECT_EQ(ntohs(in6->sin6_port), 4343);
  char text[INET6_ADDRSTRLEN];
  inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
  EXPECT_STREQ(text, "2001:db8::1");
}

TEST(ResolveEndpoint, BadPortsFail) {
  EXPECT_FALSE(resolve_endpoint("127.0.0.1").ok());
  EXPECT_FALSE(resolve_endpoint("127.0.0.1:99999").ok());
}

TEST(ConnectAddresses, NoAddressesIsAnInvalidInput) {
  auto stream = connect_addresses({});
  ASSERT_FALSE(stream.ok());
  EXPECT_EQ(stream.error().message, "could not resolve to any addresses");
}

}  // namespace
}  // namespace regscope
