// The whole program through real proxies on loopback: microsocks for
// SOCKS5 (with and without a password), tinyproxy for HTTP CONNECT. The
// fixture servers note where each connection came from: through a proxy,
// always from the proxy's own outgoing address.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fixture/dns_watch.hpp"
#include "fixture/fixture_server.hpp"
#include "fixture/http_fixture_server.hpp"
#include "fixture/proxy_process.hpp"
#include "fixture/rdap_documents.hpp"
#include "fixture/run_program.hpp"

namespace regscope::test_support {
namespace {

const std::string REGISTRY_ANSWER = "domain: example.com\nregistrar: Example Registrar, Inc.\n";
const std::vector<std::string> PLAIN = {"--no-color", "--no-hyperlinks"};

#define REQUIRE_PROXY(proxy) \
  if ((proxy).unavailable()) GTEST_SKIP() << *(proxy).unavailable()

std::vector<std::string> args(std::vector<std::string> first,
                              const std::vector<std::string>& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

// IANA and the registry it refers to, on one port as a referral needs.
struct IanaAndRegistry {
  FixtureServer registry{standard_server(REGISTRY_ANSWER)};
  FixtureServer iana{standard_server("refer:        " + registry.address() + "\n"),
                     registry.port()};

  std::map<std::string, std::string> env(std::map<std::string, std::string> more = {}) const {
    more.emplace("REGSCOPE_IANA_HOST", iana.endpoint());
    return more;
  }
};

void expect_only_from(const std::vector<std::string>& peers, const std::string& address,
                      const std::string& what) {
  EXPECT_FALSE(peers.empty()) << what << " was never asked";
  for (const auto& peer : peers) EXPECT_EQ(peer, address) << what;
}

struct ProxyCase {
  std::string name;
  ProxySetup setup;
  std::string scheme;
  std::string credentials;  // in the URL
};

class ThroughAProxy : public ::testing::TestWithParam<ProxyCase> {};

// IANA, the capability probe and the registry all go through the proxy,
// which the log shows without its password.
TEST_P(ThroughAProxy, EveryConnectionOfTheLookupComesFromTheProxy) {
  const ProxyCase& c = GetParam();
  ProxyProcess proxy(c.setup);
  REQUIRE_PROXY(proxy);
  IanaAndRegistry servers;
  const auto run = run_binary(args({"-v", "example.com"}, PLAIN),
                              servers.env({{"ALL_PROXY", proxy.url(c.scheme, c.credentials)}}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(servers.iana.requests(), std::vector<std::string>{"example.com\r\n"});
  EXPECT_EQ(servers.registry.requests(),
            (std::vector<std::string>{"X-WHOIS-COLOR-PROBE: v1.1\r\n\r\n", "example.com\r\n"}));
  expect_only_from(servers.iana.peers(), proxy.outgoing(), "IANA");
  expect_only_from(servers.registry.peers(), proxy.outgoing(), "the registry");
  const std::string shown = proxy.url(c.scheme);
  EXPECT_NE(run.out.find("WHOIS through proxy: " + shown + " (ALL_PROXY)\n"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Connecting to: " + servers.iana.endpoint() + "\nThrough proxy: " + shown +
                         "\n"),
            std::string::npos)
      << run.out;
  EXPECT_TRUE(run.out.ends_with(REGISTRY_ANSWER + "\n")) << run.out;
  if (!c.setup.password.empty()) {
    EXPECT_EQ(run.out.find(c.setup.password), std::string::npos);
    EXPECT_EQ(run.err.find(c.setup.password), std::string::npos);
  }
}

const ProxyCase PROXIES[] = {
    {"socks5h", {ProxyKind::Socks5}, "socks5h", ""},
    {"socks5 resolved here", {ProxyKind::Socks5}, "socks5", ""},
    {"socks5h with a password",
     {ProxyKind::Socks5, "alice", "s3cret-pw"},
     "socks5h",
     "alice:s3cret-pw"},
    {"a percent-encoded password",
     {ProxyKind::Socks5, "al@ce", "p:w/d"},
     "socks5h",
     "al%40ce:p%3Aw%2Fd"},
    {"HTTP CONNECT", {ProxyKind::HttpConnect}, "http", ""},
    {"HTTP CONNECT with a password",
     {ProxyKind::HttpConnect, "bob", "hunter2-pw"},
     "http",
     "bob:hunter2-pw"},
};

std::string proxy_case_name(const ::testing::TestParamInfo<ProxyCase>& info) {
  std::string name;
  for (const char c : info.param.name)
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Proxies, ThroughAProxy, ::testing::ValuesIn(PROXIES), proxy_case_name);

// Each failure names the hop that failed.
TEST(Proxy, FailuresSayWhichHopFailed) {
  ProxyProcess socks;
  ProxyProcess socks_with_login({ProxyKind::Socks5, "alice", "s3cret-pw"});
  REQUIRE_PROXY(socks);
  REQUIRE_PROXY(socks_with_login);
  ProxyProcess http_proxy({ProxyKind::HttpConnect});
  ProxyProcess http_with_login({ProxyKind::HttpConnect, "bob", "hunter2-pw"});
  FixtureServer server(standard_server(REGISTRY_ANSWER));
  const std::string nowhere = refusing_address(server.port());
  const uint16_t down_port = free_port();
  const std::string down = refusing_address(down_port);
  const struct {
    const char* name;
    std::string proxy;
    std::string host;
    std::string err;
    bool needs_http = false;
  } cases[] = {
      {"the proxy is down", "socks5h://" + down + ":" + std::to_string(down_port), server.address(),
       "Query failed: Cannot connect to proxy " + down + ":" + std::to_string(down_port) + "\n"},
      {"the server refuses the proxy", socks.url("socks5h"), nowhere,
       "Query failed: The proxy refused the connection to " + nowhere + ":" +
           std::to_string(server.port()) + " (SOCKS reply 5: connection refused)\n"},
      {"no password for a proxy that wants one", socks_with_login.url("socks5h"), server.address(),
       "Query failed: The proxy asks for a user name and password\n"},
      {"a wrong password", socks_with_login.url("socks5h", "alice:wrong-pw"), server.address(),
       "Query failed: The proxy refused the user name and password\n"},
      {"an HTTP proxy that cannot reach the server", http_proxy.url("http"), nowhere,
       "Query failed: The proxy refused the connection to " + nowhere + ":" +
           std::to_string(server.port()) + " (HTTP status 500)\n",
       true},
      {"no password for an HTTP proxy that wants one", http_with_login.url("http"),
       server.address(), "Query failed: The proxy asks for a user name and password\n", true},
  };
  for (const auto& c : cases) {
    if (c.needs_http && http_proxy.unavailable()) continue;
    const auto run = run_binary(
        args({"--proxy", c.proxy, "-s", c.host, "-p", std::to_string(server.port()), "example.com"},
             PLAIN));
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
  }
  EXPECT_EQ(server.connections(), 0);
}

// NO_PROXY exempts hosts from every proxy (and only NO_PROXY: loopback
// goes through the proxy like any address); --proxy '' and --no-proxy go
// directly. The proxy here is down, so only a direct connection answers.
TEST(Proxy, NoProxyAndTheSwitchesGoDirectly) {
  IanaAndRegistry servers;
  const uint16_t down_port = free_port();
  const std::string down =
      "socks5h://" + refusing_address(down_port) + ":" + std::to_string(down_port);
  const struct {
    const char* name;
    std::vector<std::string> options;
    std::map<std::string, std::string> env;
    bool direct;
  } cases[] = {
      {"loopback is not exempt by itself", {}, {{"ALL_PROXY", down}}, false},
      {"NO_PROXY names both addresses",
       {},
       {{"ALL_PROXY", down},
        {"NO_PROXY", servers.iana.address() + "," + servers.registry.address()}},
       true},
      {"NO_PROXY covers them with a range",
       {},
       {{"ALL_PROXY", down}, {"no_proxy", "127.0.0.0/8"}},
       true},
      {"NO_PROXY is *", {}, {{"all_proxy", down}, {"NO_PROXY", "*"}}, true},
      {"NO_PROXY names only IANA",
       {},
       {{"ALL_PROXY", down}, {"NO_PROXY", servers.iana.address()}},
       false},
      {"NO_PROXY holds for --proxy too", {"--proxy", down}, {{"NO_PROXY", "127.0.0.0/8"}}, true},
      {"--proxy ''", {"--proxy", ""}, {{"ALL_PROXY", down}}, true},
      {"--no-proxy", {"--no-proxy", "--proxy", down}, {{"ALL_PROXY", down}}, true},
      {"WHOIS_PROXY for port 43", {}, {{"WHOIS_PROXY", down}}, false},
      {"HTTPS_PROXY is for RDAP alone", {}, {{"HTTPS_PROXY", down}}, true},
      {"an empty WHOIS_PROXY stops at itself",
       {},
       {{"WHOIS_PROXY", ""}, {"ALL_PROXY", down}},
       true},
  };
  for (const auto& c : cases) {
    const int asked = servers.registry.connections();
    const auto run =
        run_binary(args(args(c.options, {"--no-rdap", "example.com"}), PLAIN), servers.env(c.env));
    if (c.direct) {
      EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
      EXPECT_EQ(run.out, REGISTRY_ANSWER + "\n") << c.name;
    } else {
      EXPECT_EQ(run.status, 1) << c.name;
      EXPECT_TRUE(run.err.starts_with("Query failed: Cannot connect to proxy "))
          << c.name << run.err;
      EXPECT_EQ(servers.registry.connections(), asked) << c.name;
    }
  }
}

// The bootstrap registry, the registry's RDAP answer and the registrar's
// through the proxy.
TEST(Proxy, RdapThroughTheProxy) {
  ProxyProcess socks;
  REQUIRE_PROXY(socks);
  ProxyProcess http({ProxyKind::HttpConnect});
  HttpFixtureServer rdap({
      {"/bootstrap/dns.json", {200, DNS_BOOTSTRAP}},
      {"/registry/domain/example.com", {200, DOMAIN_ANSWER}},
      {"/registrar/domain/EXAMPLE.COM", {200, REGISTRAR_ANSWER}},
  });
  const struct {
    const char* name;
    ProxyProcess* proxy;
    std::string variable;
    std::string scheme;
  } cases[] = {
      {"ALL_PROXY, socks5h", &socks, "ALL_PROXY", "socks5h"},
      {"HTTPS_PROXY, HTTP CONNECT", &http, "HTTPS_PROXY", "http"},
  };
  for (const auto& c : cases) {
    if (c.proxy->unavailable()) continue;
    const size_t before = rdap.requests().size();
    const auto run = run_binary(args({"-v", "--rdap", "example.com"}, PLAIN),
                                {{"REGSCOPE_RDAP_BOOTSTRAP", rdap.base_url() + "/bootstrap/"},
                                 {c.variable, c.proxy->url(c.scheme)}});
    EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
    EXPECT_NE(
        run.out.find("RDAP through proxy: " + c.proxy->url(c.scheme) + " (" + c.variable + ")\n"),
        std::string::npos)
        << run.out;
    const auto requests = rdap.requests();
    ASSERT_EQ(requests.size() - before, 3u) << c.name;
    EXPECT_EQ(requests.back().path, "/registrar/domain/EXAMPLE.COM") << c.name;
    for (size_t i = before; i < requests.size(); ++i) {
      EXPECT_EQ(requests[i].peer, c.proxy->outgoing()) << c.name << ": " << requests[i].path;
    }
  }
  const uint16_t down_port = free_port();
  const std::string down = refusing_address(down_port) + ":" + std::to_string(down_port);
  const auto run = run_binary({"--rdap", "example.com"},
                              {{"REGSCOPE_RDAP_BOOTSTRAP", rdap.base_url() + "/bootstrap/"},
                               {"HTTPS_PROXY", "socks5h://" + down}});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Query failed: Cannot connect to proxy " + down + "\n");
}

// A referral followed through the proxy like the first query; "already
// asked" compares what the proxy was handed, not the proxy's address,
// which every connection reaches.
TEST(Proxy, FollowAndTheCacheBehindTheProxy) {
  ProxyProcess proxy;
  REQUIRE_PROXY(proxy);
  FixtureServer referred(standard_server("network: REFERRED\n"));
  IanaAndRegistry servers;
  servers.registry.set_script(
      standard_server(REGISTRY_ANSWER + "ReferralServer: whois://" + referred.endpoint() + "\n"));
  char cache[] = "/tmp/regscope-proxy-cache-XXXXXX";
  ASSERT_NE(mkdtemp(cache), nullptr);
  const auto env = servers.env({{"ALL_PROXY", proxy.url("socks5h")}, {"XDG_CACHE_HOME", cache}});
  const auto first = run_binary(args({"--follow", "--no-rdap", "example.com"}, PLAIN), env);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find("% Referred to " + referred.endpoint() + "\nnetwork: REFERRED\n"),
            std::string::npos)
      << first.out;
  expect_only_from(referred.peers(), proxy.outgoing(), "the referred server");

  // The registry refers back to itself, by address: not followed.
  servers.registry.set_script(standard_server(REGISTRY_ANSWER + "ReferralServer: whois://" +
                                              servers.registry.endpoint() + "\n"));
  const int iana_asked = servers.iana.connections();
  const auto again = run_binary(args({"-v", "--follow", "--no-rdap", "example.com"}, PLAIN), env);
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.out.find("Not following referral back to: " + servers.registry.endpoint()),
            std::string::npos)
      << again.out;
  // IANA's referral was remembered: the second run went to the registry at once.
  EXPECT_EQ(servers.iana.connections(), iana_asked);
  EXPECT_NE(again.out.find("remembered"), std::string::npos) << again.out;
  expect_only_from(servers.registry.peers(), proxy.outgoing(), "the registry");
  std::filesystem::remove_all(cache);
}

// With socks5h the proxy resolves every name: a name that only the proxy
// can resolve works, and the program asks its resolver nothing (its name
// server here notes every question; with socks5 it is asked, and fails).
TEST(Proxy, WithSocks5hOnlyTheProxyResolvesNames) {
  DnsWatch dns;
  if (dns.unavailable()) GTEST_SKIP() << *dns.unavailable();
  FixtureServer referred(standard_server("network: REFERRED\n"));
  FixtureServer registry(standard_server(REGISTRY_ANSWER +
                                         "ReferralServer: whois://whois.referred.proxy-only:" +
                                         std::to_string(referred.port()) + "\n"));
  FixtureServer iana(standard_server("refer:        whois.registry.proxy-only\n"), registry.port());
  ProxyProcess proxy({ProxyKind::Socks5,
                      "",
                      "",
                      {{"whois.registry.proxy-only", registry.address()},
                       {"whois.referred.proxy-only", referred.address()}}});
  REQUIRE_PROXY(proxy);
  RunOptions options;
  options.nameserver = dns.address();
  const auto env = [&](const std::string& scheme) {
    return std::map<std::string, std::string>{{"REGSCOPE_IANA_HOST", iana.endpoint()},
                                              {"ALL_PROXY", proxy.url(scheme)}};
  };
  const auto run =
      run_binary(args({"--follow", "--no-rdap", "example.com"}, PLAIN), env("socks5h"), options);
  if (run.status == NO_PRIVATE_HOSTS_STATUS) GTEST_SKIP() << run.err;
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, REGISTRY_ANSWER + "ReferralServer: whois://whois.referred.proxy-only:" +
                         std::to_string(referred.port()) +
                         "\n\n% Referred to whois.referred.proxy-only:" +
                         std::to_string(referred.port()) + "\nnetwork: REFERRED\n\n");
  expect_only_from(registry.peers(), proxy.outgoing(), "the registry");
  expect_only_from(referred.peers(), proxy.outgoing(), "the referred server");
  EXPECT_EQ(dns.questions(), std::vector<std::string>{});

  const auto resolved_here =
      run_binary(args({"--no-rdap", "example.com"}, PLAIN), env("socks5"), options);
  EXPECT_EQ(resolved_here.status, 1);
  EXPECT_EQ(resolved_here.err,
            "Query failed: Cannot connect to WHOIS server: "
            "whois.registry.proxy-only:" +
                std::to_string(registry.port()) + "\n");
  EXPECT_FALSE(dns.questions().empty());
}

// A proxy URL in the environment is checked as the option is: a usage
// error that names the variable and shows no password.
TEST(Proxy, AMalformedProxyIsAUsageError) {
  const struct {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string err;
  } cases[] = {
      {{"example.com"},
       {{"ALL_PROXY", "socks5h://alice:hunter2@tor:0"}},
       "error: The proxy URL in ALL_PROXY has a port that is not a number from 1 to 65535: "
       "socks5h://***@tor:0\n"},
      {{"example.com"},
       {{"WHOIS_PROXY", "https://proxy.example"}},
       "error: An HTTPS proxy cannot carry WHOIS: https://proxy.example:443 (WHOIS_PROXY); name an "
       "http or SOCKS proxy for port 43 with WHOIS_PROXY\n"},
      {{"--proxy", "socks5h://alice:hunter2@[::1", "example.com"},
       {},
       "error: --proxy: The proxy URL has an unclosed \"[\": socks5h://***@[::1\n"},
  };
  for (const auto& c : cases) {
    const auto run = run_binary(c.args, c.env);
    EXPECT_EQ(run.status, 2) << c.err;
    EXPECT_TRUE(run.err.starts_with(c.err)) << run.err;
    EXPECT_EQ(run.err.find("hunter2"), std::string::npos);
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace regscope::test_support
