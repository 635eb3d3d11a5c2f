#include "protocol/proxy_route.hpp"

#include <gtest/gtest.h>

#include <map>

namespace regscope {
namespace {

EnvLookup environment(std::map<std::string, std::string> variables) {
  return [variables](const char* name) -> std::optional<std::string> {
    const auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

// The proxy a road takes, as shown, and where it was named; "direct".
std::string taken(const ProxyRoute& route) {
  if (!route.proxy) return "direct";
  return route.proxy->shown() + " (" + route.source + ")";
}

TEST(ChooseProxyRoutes, AsCurlChoosesForEachRoad) {
  const struct {
    const char* name;
    const char* proxy;  // --proxy, or none
    bool no_proxy;
    std::map<std::string, std::string> env;
    const char* whois;
    const char* rdap;
  } cases[] = {
      {"nothing set", nullptr, false, {}, "direct", "direct"},
      {"ALL_PROXY for both",
       nullptr,
       false,
       {{"ALL_PROXY", "socks5h://127.0.0.1:9050"}},
       "socks5h://127.0.0.1:9050 (ALL_PROXY)",
       "socks5h://127.0.0.1:9050 (ALL_PROXY)"},
      {"lower case first",
       nullptr,
       false,
       {{"ALL_PROXY", "socks5h://upper:1"}, {"all_proxy", "socks5h://lower:1"}},
       "socks5h://lower:1 (all_proxy)",
       "socks5h://lower:1 (all_proxy)"},
      {"WHOIS_PROXY for port 43 alone",
       nullptr,
       false,
       {{"WHOIS_PROXY", "socks5h://w:1"}, {"ALL_PROXY", "http://a:1"}},
       "socks5h://w:1 (WHOIS_PROXY)",
       "http://a:1 (ALL_PROXY)"},
      {"HTTPS_PROXY for RDAP alone",
       nullptr,
       false,
       {{"HTTPS_PROXY", "http://h:3128"}},
       "direct",
       "http://h:3128 (HTTPS_PROXY)"},
      {"https_proxy before HTTPS_PROXY",
       nullptr,
       false,
       {{"HTTPS_PROXY", "http://upper:1"}, {"https_proxy", "http://lower:1"}},
       "direct",
       "http://lower:1 (https_proxy)"},
      {"an empty variable means no proxy",
       nullptr,
       false,
       {{"WHOIS_PROXY", ""}, {"ALL_PROXY", "socks5h://a:1"}},
       "direct",
       "socks5h://a:1 (ALL_PROXY)"},
      {"http_proxy is not ours",
       nullptr,
       false,
       {{"http_proxy", "http://h:1"}},
       "direct",
       "direct"},
      {"--proxy over every variable",
       "socks4a://p:1",
       false,
       {{"WHOIS_PROXY", "socks5h://w:1"}, {"ALL_PROXY", "http://a:1"}},
       "socks4a://p:1 (--proxy)",
       "socks4a://p:1 (--proxy)"},
      {"--proxy '' goes directly", "", false, {{"ALL_PROXY", "http://a:1"}}, "direct", "direct"},
      {"--no-proxy goes directly",
       "http://p:1",
       true,
       {{"ALL_PROXY", "http://a:1"}},
       "direct",
       "direct"},
  };
  for (const auto& c : cases) {
    ProxyOptions options;
    if (c.proxy) options.proxy = c.proxy;
    options.no_proxy = c.no_proxy;
    auto routes = choose_proxy_routes(options, environment(c.env));
    ASSERT_TRUE(routes.ok()) << c.name << ": " << routes.error().message;
    EXPECT_EQ(taken(routes.value().whois), c.whois) << c.name;
    EXPECT_EQ(taken(routes.value().rdap), c.rdap) << c.name;
  }
}

TEST(ChooseProxyRoutes, NoProxyExemptsHostsFromEveryProxy) {
  auto routes = choose_proxy_routes(
      {"socks5h://127.0.0.1:9050", false},
      environment({{"no_proxy", "internal.example,10.0.0.0/8"}, {"NO_PROXY", "ignored.example"}}));
  ASSERT_TRUE(routes.ok());
  for (const ProxyRoute* route : {&routes.value().whois, &routes.value().rdap}) {
    EXPECT_EQ(route->proxy_for("whois.internal.example"), nullptr);
    EXPECT_EQ(route->proxy_for("10.1.2.3"), nullptr);
    EXPECT_NE(route->proxy_for("ignored.example"), nullptr);
    // Loopback goes through the proxy like any other address.
    EXPECT_NE(route->proxy_for("127.0.0.1"), nullptr);
  }
}

TEST(ChooseProxyRoutes, AMalformedVariableIsAnErrorNamingIt) {
  auto routes =
      choose_proxy_routes({}, environment({{"ALL_PROXY", "socks5h://alice:hunter2@tor:99999"}}));
  ASSERT_FALSE(routes.ok());
  EXPECT_EQ(routes.error().message,
            "The proxy URL in ALL_PROXY has a port that is not a number from 1 to 65535: "
            "socks5h://***@tor:99999");
  auto https = choose_proxy_routes({}, environment({{"https_proxy", "gopher://h"}}));
  ASSERT_FALSE(https.ok());
  EXPECT_EQ(https.error().message,
            "The proxy URL in https_proxy has an unsupported scheme (use http, https, socks4, "
            "socks4a, socks5 or socks5h): gopher://h");
}

TEST(WhoisRouteProblem, AnHttpsProxyCannotCarryPort43) {
  auto routes = choose_proxy_routes({}, environment({{"ALL_PROXY", "https://p.example"}}));
  ASSERT_TRUE(routes.ok());
  const auto problem = whois_route_problem(routes.value().whois);
  ASSERT_TRUE(problem);
  EXPECT_EQ(problem->message,
            "An HTTPS proxy cannot carry WHOIS: https://p.example:443 (ALL_PROXY); name an http "
            "or SOCKS proxy for port 43 with WHOIS_PROXY");
  auto given = choose_proxy_routes({"https://p.example:8443", false}, environment({}));
  EXPECT_EQ(whois_route_problem(given.value().whois)->message,
            "An HTTPS proxy cannot carry WHOIS: https://p.example:8443 (--proxy); name an http "
            "or SOCKS proxy");
  auto socks = choose_proxy_routes({"socks5h://p:1", false}, environment({}));
  EXPECT_FALSE(whois_route_problem(socks.value().whois));
}

}  // namespace
}  // namespace regscope
