#include "whois/referral_follow.hpp"

#include <algorithm>

#include "protocol/proxy_route.hpp"
#include "protocol/proxy_tunnel.hpp"
#include "protocol/whois_query.hpp"
#include "query/domain_name.hpp"
#include "query/number_range.hpp"
#include "text/text.hpp"
#include "whois/host_port.hpp"

namespace regscope {
namespace {

constexpr std::string_view REFERRAL_SERVER_KEY = "ReferralServer:";
constexpr std::string_view REGISTRAR_SERVER_KEY = "Registrar WHOIS Server:";
constexpr std::string_view SCHEMES[] = {"whois://", "rwhois://"};
constexpr size_t MAX_HOST_NAME = 253;

bool is_ip_literal(std::string_view text, NumberKind kind) {
  const auto address = parse_address(text);
  return address && address->kind == kind;
}

bool is_host_name(std::string_view text) {
  const auto allowed = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-';
  };
  return !text.empty() && text.size() <= MAX_HOST_NAME &&
         std::all_of(text.begin(), text.end(), allowed);
}

// Whether the last label of a host name is a number (decimal, or hex after
// "0x"), a trailing dot aside: resolvers then read the whole name as an
// IPv4 address in one of its old forms ("127.1", "0x7f.1").
bool ends_in_number(std::string_view host) {
  std::string_view label = top_level_domain(host);
  if (label.empty()) return false;
  const bool hex = label.size() >= 2 && label[0] == '0' && (label[1] == 'x' || label[1] == 'X');
  if (hex) label.remove_prefix(2);
  return std::all_of(label.begin(), label.end(), [hex](char c) {
    return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
  });
}

std::optional<std::string_view> value_after(std::string_view line, std::string_view key) {
  if (!starts_with(line, key)) return std::nullopt;
  return trim(line.substr(key.size()));
}

}  // namespace

std::optional<std::string> find_referral(std::string_view answer) {
  std::optional<std::string_view> referral_server_value;
  std::optional<std::string_view> registrar_server_value;
  for (const std::string_view raw : split_lines(answer)) {
    const std::string_view line = trim(raw);
    if (auto value = value_after(line, REFERRAL_SERVER_KEY)) {
      referral_server_value = value;  // the last one wins
    } else if (auto registrar = value_after(line, REGISTRAR_SERVER_KEY);
               registrar && !registrar_server_value) {
      registrar_server_value = registrar;
    }
  }
  const auto value = referral_server_value ? referral_server_value : registrar_server_value;
  if (!value || value->empty()) return std::nullopt;
  return std::string(*value);
}

std::optional<WhoisServer> referral_server(std::string_view value) {
  for (const std::string_view scheme : SCHEMES) {
    if (starts_with(value, scheme)) {
      value.remove_prefix(scheme.size());
      break;
    }
  }
  const std::string_view authority = value.substr(0, value.find('/'));
  // A text of no HOST:PORT form comes back whole as the host, and no host
  // rule below takes one with brackets or a stray colon.
  HostPort split = split_host_port(authority);
  const std::string_view host = split.host;
  const bool safe_host = starts_with(authority, "[")
                             ? is_ip_literal(host, NumberKind::Ipv6)
                             // An IPv6 literal without brackets cannot carry a port. Only the
                             // dotted quad stands for an IPv4 address: the other numeric forms
                             // would name a server other than the one it reads as.
                             : (!split.port && is_ip_literal(host, NumberKind::Ipv6)) ||
                                   is_ip_literal(host, NumberKind::Ipv4) ||
                                   (is_host_name(host) && !ends_in_number(host));
  // Nothing listens on port 0: a referral there is no server at all.
  if (!safe_host || split.port == 0) return std::nullopt;
  return WhoisServer::custom(std::move(split.host), split.port.value_or(WHOIS_PORT));
}

std::optional<FollowedReferral> follow_referral(WhoisTransport& transport, std::string_view answer,
                                                const std::vector<ReachedServer>& asked,
                                                std::string_view query, const VerboseLog& log,
                                                const LookupDeadline& deadline) {
  const auto value = find_referral(answer);
  if (!value) return std::nullopt;
  const auto server = referral_server(*value);
  if (!server) {
    log.line("Ignoring referral to an unsafe server name: " + *value);
    return std::nullopt;
  }
  const std::string endpoint = server->endpoint();
  const auto already_asked = [&](const ReachedServer& reached) {
    return std::any_of(asked.begin(), asked.end(),
                       [&](const ReachedServer& earlier) { return same_server(earlier, reached); });
  };
  const auto back = [&] {
    log.line("Not following referral back to: " + endpoint);
    return std::nullopt;
  };
  const auto cannot_connect = [&](const Error& error) {
    return FollowedReferral{*server, wrap_error(std::string(CANNOT_CONNECT) + endpoint, error)};
  };
  // One host's time for the referral's name and connection, whichever
  // way they go.
  ConnectBudget budget(transport);
  const ProxyRoute& route = transport.route();
  std::optional<Result<TcpStream>> stream;
  if (const ProxyUrl* proxy = route.proxy_for(server->host)) {
    // Determined once: the target checked is the target handed over.
    auto target =
        tunnel_target(*proxy, server->host, server->port, deadline.within(HOST_CONNECT_BUDGET));
    if (!target) return cannot_connect(target.error());
    if (already_asked(target.value().reached())) return back();
    log.line("Following referral to: " + endpoint);
    log.line("Connecting to: " + endpoint);
    log.line("Through proxy: " + proxy->shown());
    stream = open_query_connection(target.value(), *proxy, *server, QUERY_TIMEOUT, deadline);
  } else {
    // Resolved once: the addresses checked are the addresses dialled.
    auto addresses = budget.resolve(server->host, server->port, deadline);
    if (!addresses) return cannot_connect(addresses.error());
    if (std::any_of(addresses.value().begin(), addresses.value().end(),
                    [&](const SocketAddress& address) {
                      return already_asked(ReachedServer::at(address));
                    })) {
      return back();
    }
    log.line("Following referral to: " + endpoint);
    log.line("Connecting to: " + endpoint);
    if (route.proxy) log.line("Not through the proxy (NO_PROXY): " + server->host);
    stream = open_query_connection(addresses.value(), *server, QUERY_TIMEOUT, budget, deadline);
  }
  if (!*stream) return FollowedReferral{*server, stream->error()};
  // An address can reach another than itself (0.0.0.0 is this machine).
  const ReachedServer reached = reached_by(stream->value(), *server);
  if (already_asked(reached)) return back();
  auto response = exchange(std::move(*stream).value(), query_line(query), *server, log, deadline);
  if (!response) return FollowedReferral{*server, response.error()};
  return FollowedReferral{*server,
                          WhoisReply{std::move(response).value(), *server, false, {reached}}};
}

}  // namespace regscope
