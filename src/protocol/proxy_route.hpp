#pragma once

// Which proxy, if any, stands between a road's connections and their
// servers, chosen as curl chooses: --proxy, else the road's own variable
// (WHOIS_PROXY for port 43, HTTPS_PROXY for RDAP), else ALL_PROXY, each
// in lower case first; NO_PROXY exempts hosts from any of them. A
// variable that is set but empty means no proxy. Loopback is not special:
// only NO_PROXY exempts a host.

#include <optional>
#include <string>
#include <string_view>

#include "log/verbose_log.hpp"
#include "protocol/no_proxy.hpp"
#include "protocol/proxy_url.hpp"
#include "text/environment.hpp"
#include "text/result.hpp"

namespace regscope {

// How the connections of one road reach their servers.
struct ProxyRoute {
  std::optional<ProxyUrl> proxy;  // none: directly
  NoProxyList exempt;
  std::string source;  // where the proxy was named: "--proxy", "ALL_PROXY", ...

  // The proxy of a connection to `host`, or none when it goes directly.
  const ProxyUrl* proxy_for(std::string_view host) const;

  // Says in the log which proxy the road takes, if any: "WHOIS through
  // proxy: socks5h://HOST:PORT (ALL_PROXY)".
  void log_choice(std::string_view road, const VerboseLog& log) const;

  friend bool operator==(const ProxyRoute&, const ProxyRoute&) = default;
};

// What the command line says about proxies.
struct ProxyOptions {
  std::optional<std::string> proxy;  // --proxy; empty: no proxy
  bool no_proxy = false;             // --no-proxy
};

struct ProxyRoutes {
  ProxyRoute whois;
  ProxyRoute rdap;
};

// The routes of both roads, from the options and the environment. A
// variable whose value is not a proxy URL fails (a usage error: going
// directly instead would show the user's address to the servers).
Result<ProxyRoutes> choose_proxy_routes(const ProxyOptions& options, const EnvLookup& env);

// Why WHOIS cannot take `route`, if it cannot: an HTTPS proxy carries HTTP
// alone, since the TLS to the proxy is libcurl's to speak.
std::optional<Error> whois_route_problem(const ProxyRoute& route);

}  // namespace regscope
