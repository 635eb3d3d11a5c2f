/*
 * Checks which servers count as the same, and what a proxy tunnel's target reports as the server
 * reached. The first test compares identities built directly. The second builds targets from proxy
 * URLs and compares what they report with identities made from numeric addresses.
 */
#include "protocol/reached_server.hpp"

#include <gtest/gtest.h>

#include "protocol/proxy_tunnel.hpp"
#include "protocol/tcp_stream.hpp"

namespace regscope {
namespace {

// The host must be a numeric literal, since numeric_address looks up no names.
ReachedServer at(const std::string& host, uint16_t port) {
  return ReachedServer::at(numeric_address(host, port).value());
}

TEST(SameServer, AddressesByAddressNamesByName) {
  const struct {
    const char* name;
    ReachedServer a;
    ReachedServer b;
    bool same;
  } cases[] = {
      {"one address", at("192.0.2.1", 43), at("192.0.2.1", 43), true},
      {"another port", at("192.0.2.1", 43), at("192.0.2.1", 4343), false},
      {"a mapped address", at("::ffff:192.0.2.1", 43), at("192.0.2.1", 43), true},
      {"one name", ReachedServer::named("whois.example", 43),
       ReachedServer::named("WHOIS.Example.", 43), true},
      {"a name on another port", ReachedServer::named("whois.example", 43),
       ReachedServer::named("whois.example", 4343), false},
      {"another name", ReachedServer::named("whois.example", 43),
       ReachedServer::named("whois.example.net", 43), false},
      // Telling would take resolving the name.
      {"a name and an address", ReachedServer::named("localhost", 43), at("127.0.0.1", 43), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(same_server(c.a, c.b), c.same) << c.name;
    // Swapping the arguments must not change the answer, so each case is compared both ways.
    EXPECT_EQ(same_server(c.b, c.a), c.same) << c.name;
  }
}

// What a proxy is handed: an address stays one (and is compared as one);
// a name goes to a proxy that resolves names as it is.
TEST(TunnelTarget, AddressesAndNamesAsTheProxyTakesThem) {
  const ProxyUrl socks5h = parse_proxy_url("socks5h://127.0.0.1:9050").value();
  const ProxyUrl socks5 = parse_proxy_url("socks5://127.0.0.1:9050").value();
  auto v6 = tunnel_target(socks5, "2001:db8::1", 43);
  ASSERT_TRUE(v6.ok());
  // The endpoint text puts an IPv6 address in brackets to keep its colons apart from the port's.
  EXPECT_EQ(v6.value().endpoint(), "[2001:db8::1]:43");
  EXPECT_TRUE(same_server(v6.value().reached(), at("2001:db8::1", 43)));
  auto v4 = tunnel_target(socks5h, "192.0.2.1", 4343);
  ASSERT_TRUE(v4.ok());
  // A proxy that resolves names still yields an address identity when the host is a literal.
  EXPECT_TRUE(same_server(v4.value().reached(), at("192.0.2.1", 4343)));
  for (const char* unfit : {"whois.example/x", "who is", "a@b", ""}) {
    EXPECT_FALSE(tunnel_target(socks5h, unfit, 43).ok()) << unfit;
  }
  // The explicit length 5 keeps the NUL and the x after it; read as a C string, this host would
  // end early and pass for the valid literal ::1.
  EXPECT_FALSE(tunnel_target(socks5h, std::string("::1\0x", 5), 43).ok());
}

}  // namespace
}  // namespace regscope
