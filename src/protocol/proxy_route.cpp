/*
 * Decides which proxy, if any, WHOIS and RDAP each go through, from the command-line options first
 * and the environment second. Each route keeps the name of the option or variable it came from,
 * which later log lines and errors quote. The route's exemption list is consulted per host, when a
 * connection asks for its proxy.
 */
#include "protocol/proxy_route.hpp"

#include <array>

namespace regscope {
namespace {

// The order is the precedence: the protocol's own variable comes before the general one, and lower
// case before upper within each.
constexpr std::array<const char*, 4> WHOIS_VARIABLES = {"whois_proxy", "WHOIS_PROXY", "all_proxy",
                                                        "ALL_PROXY"};
constexpr std::array<const char*, 4> RDAP_VARIABLES = {"https_proxy", "HTTPS_PROXY", "all_proxy",
                                                       "ALL_PROXY"};
constexpr std::array<const char*, 2> NO_PROXY_VARIABLES = {"no_proxy", "NO_PROXY"};

// The first variable that has a value ends the search, even if that value is empty. An empty
// whois_proxy thus hides all_proxy and leaves WHOIS without a proxy. `source` is untouched when
// none is set.
std::optional<std::string> first_set(const EnvLookup& env, const auto& names,
                                     std::string* source = nullptr) {
  for (const char* name : names) {
    if (auto value = env(name)) {
      if (source) *source = name;
      return value;
    }
  }
  return std::nullopt;
}

Result<ProxyRoute> route_from(const std::optional<std::string>& text, std::string source,
                              const NoProxyList& exempt) {
  ProxyRoute route;
  route.source = std::move(source);
  route.exempt = exempt;
  // No text or empty text means a direct route, not an error; its source and exemptions are filled
  // in all the same.
  if (!text || text->empty()) return route;
  auto proxy = parse_proxy_url(*text);
  if (!proxy) {
    // A bad --proxy value returns the parser's error unchanged. A bad variable is named in the
    // message, since the user may not know which one was read, and its text is shown in masked
    // form.
    if (route.source == "--proxy") return proxy.error();
    return Error{"The proxy URL in " + route.source + " " + proxy.error().cause + ": " +
                     masked_proxy_text(*text),
                 proxy.error().cause};
  }
  route.proxy = std::move(proxy).value();
  return route;
}

}  // namespace

// Null means connect directly. Otherwise the pointer refers into this route, so it must not
// outlive the route or a change to its proxy.
const ProxyUrl* ProxyRoute::proxy_for(std::string_view host) const {
  if (!proxy || exempt.covers(host)) return nullptr;
  return &*proxy;
}

void ProxyRoute::log_choice(std::string_view road, const VerboseLog& log) const {
  if (!proxy) return;
  log.line(std::string(road) + " through proxy: " + proxy->shown() + " (" + source + ")");
}

Result<ProxyRoutes> choose_proxy_routes(const ProxyOptions& options, const EnvLookup& env) {
  // --no-proxy wins over --proxy and returns before the environment is read, so a malformed proxy
  // variable cannot fail the call.
  if (options.no_proxy) return ProxyRoutes{{{}, {}, "--no-proxy"}, {{}, {}, "--no-proxy"}};
  // Read ahead of the choice below because the exemptions apply to --proxy as well as to the
  // variables.
  const NoProxyList exempt = NoProxyList::parse(first_set(env, NO_PROXY_VARIABLES).value_or(""));
  ProxyRoutes routes;
  if (options.proxy) {
    auto route = route_from(options.proxy, "--proxy", exempt);
    if (!route) return route.error();
    routes.whois = routes.rdap = std::move(route).value();
  } else {
    std::string whois_source;
    std::string rdap_source;
    const auto whois_text = first_set(env, WHOIS_VARIABLES, &whois_source);
    const auto rdap_text = first_set(env, RDAP_VARIABLES, &rdap_source);
    auto whois = route_from(whois_text, whois_source, exempt);
    if (!whois) return whois.error();
    auto rdap = route_from(rdap_text, rdap_source, exempt);
    // Either bad variable fails the whole choice, even if the other route is fine; the WHOIS error
    // is reported first when both are bad.
    if (!rdap) return rdap.error();
    routes = {std::move(whois).value(), std::move(rdap).value()};
  }
  return routes;
}

std::optional<Error> whois_route_problem(const ProxyRoute& route) {
  if (!route.proxy || route.proxy->scheme != ProxyScheme::Https) return std::nullopt;
  std::string message = "An HTTPS proxy cannot carry WHOIS: " + route.proxy->shown() + " (" +
                        route.source + "); name an http or SOCKS proxy";
  // The hint is for proxies from the environment. With an https URL in all_proxy, WHOIS_PROXY is
  // looked up earlier, so setting it changes WHOIS and leaves RDAP as it was.
  if (route.source != "--proxy") message += " for port 43 with WHOIS_PROXY";
  return Error{message, "an HTTPS proxy for WHOIS"};
}

}  // namespace regscope
