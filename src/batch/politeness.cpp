/*
 * Finds the pace for a server by bringing its host to one normal form, looking that up in a fixed
 * table by protocol and host, and falling back to the protocol's default row. A server registered
 * as standing for a built-in host is looked up under that host's name instead. The user's rate is
 * applied last and can lengthen the interval but not shorten it. Table and lookups meet on exact
 * string comparison, so both sides must be in the normal form.
 */
#include "batch/politeness.hpp"

#include <algorithm>
#include <cmath>

#include "text/ascii.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

using std::chrono::milliseconds;
constexpr auto WHOIS = ServerProtocol::Whois;
constexpr auto RDAP = ServerProtocol::Rdap;
constexpr uint16_t WHOIS_PORT_NUMBER = 43;
constexpr uint16_t HTTPS_PORT_NUMBER = 443;
// Ten queries a minute.
constexpr ServerLimits LACNIC_LIMITS{1, milliseconds(6000)};

// Only figures a registry published are more generous than the defaults;
// the rows that keep the defaults say so, and why.
constexpr PolitenessRow ROWS[] = {
    {"whois.radb.net",
     WHOIS,
     {4, milliseconds(334)},
     "RADB's published query limits: 4 connections per address, about 3 queries a second"},
    {"whois.iana.org", WHOIS, DEFAULT_WHOIS_LIMITS,
     "conservative default: IANA publishes no query limit (a run asks it once per TLD)"},
    {"whois.ripe.net", WHOIS, DEFAULT_WHOIS_LIMITS,
     "conservative default: the RIPE NCC publishes a daily limit of personal data objects "
     "per address, no query rate"},
    {"whois.arin.net", WHOIS, DEFAULT_WHOIS_LIMITS,
     "conservative default: ARIN publishes no figure, and limits addresses that query fast"},
    {"whois.apnic.net", WHOIS, DEFAULT_WHOIS_LIMITS,
     "conservative default: APNIC publishes no query rate"},
    {"whois.lacnic.net", WHOIS, LACNIC_LIMITS,
     "LACNIC's RDAP notices state 10 queries a minute; its WHOIS serves the same data and is "
     "paced alike"},
    {"whois.afrinic.net", WHOIS, DEFAULT_WHOIS_LIMITS,
     "conservative default: AFRINIC publishes no query rate"},
    {"whois.verisign-grs.com", WHOIS, DEFAULT_WHOIS_LIMITS,
     "conservative default: Verisign's terms forbid high-volume automated queries and name no "
     "figure"},
    {"rdap.iana.org", RDAP, DEFAULT_RDAP_LIMITS,
     "conservative default: IANA publishes no request limit"},
    {"rdap.db.ripe.net", RDAP, DEFAULT_RDAP_LIMITS,
     "conservative default: the RIPE NCC's daily limit of personal data objects holds for RDAP "
     "as for WHOIS, with no request rate"},
    {"rdap.arin.net", RDAP, DEFAULT_RDAP_LIMITS,
     "conservative default: ARIN publishes no figure and answers 429 when it limits"},
    {"rdap.apnic.net", RDAP, DEFAULT_RDAP_LIMITS,
     "conservative default: APNIC publishes no request rate"},
    {"rdap.lacnic.net", RDAP, LACNIC_LIMITS, "LACNIC's RDAP notices: 10 queries a minute"},
    {"rdap.afrinic.net", RDAP, DEFAULT_RDAP_LIMITS,
     "conservative default: AFRINIC publishes no request rate"},
    {"rdap.verisign.com", RDAP, DEFAULT_RDAP_LIMITS,
     "conservative default: Verisign publishes no RDAP request rate"},
};

// The two fallback rows stay outside ROWS, so politeness_rows() lists named hosts alone.
constexpr PolitenessRow DEFAULT_WHOIS_ROW{"", WHOIS, DEFAULT_WHOIS_LIMITS,
                                          "conservative default for a WHOIS server"};
constexpr PolitenessRow DEFAULT_RDAP_ROW{"", RDAP, DEFAULT_RDAP_LIMITS,
                                         "conservative default for an RDAP server"};

// "WHOIS.RADB.NET." becomes "whois.radb.net" and "[2001:db8::1]" loses its brackets, so spellings
// of one host share one key and one queue. The length test comes first because front() and back()
// need a host that is not empty.
std::string normal_host(std::string_view host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  while (ends_with(host, ".")) host.remove_suffix(1);
  return ascii_lower(host);
}

// The row returned has static storage, so the reference stays valid for the whole run.
const PolitenessRow& row_named(ServerProtocol protocol, std::string_view host) {
  for (const PolitenessRow& row : ROWS) {
    if (row.protocol == protocol && row.host == host) return row;
  }
  return protocol == WHOIS ? DEFAULT_WHOIS_ROW : DEFAULT_RDAP_ROW;
}

}  // namespace

ServerKey whois_server_key(std::string_view host, uint16_t port) {
  return ServerKey{WHOIS, normal_host(host), port};
}

ServerKey rdap_server_key(std::string_view host, uint16_t port) {
  return ServerKey{RDAP, normal_host(host), port};
}

// Brackets are added only when a port follows, where an IPv6 address would otherwise run into it:
// port 8443 gives "[2001:db8::1]:8443", the protocol's own port the bare address.
std::string server_name(const ServerKey& server) {
  const uint16_t own = server.protocol == WHOIS ? WHOIS_PORT_NUMBER : HTTPS_PORT_NUMBER;
  const bool colon = server.host.find(':') != std::string::npos;
  const std::string host = colon ? "[" + server.host + "]" : server.host;
  if (server.port == own) return server.host;
  return host + ":" + std::to_string(server.port);
}

std::span<const PolitenessRow> politeness_rows() {
  return ROWS;
}

// The key includes the port, so another port on the same address is not covered. A second call for
// the same server replaces the first.
void Politeness::stands_for(const ServerKey& server, std::string_view host) {
  stands_for_[server] = normal_host(host);
}

const PolitenessRow& Politeness::row(const ServerKey& server) const {
  const auto alias = stands_for_.find(server);
  // Only the host is swapped; the protocol stays the server's own. A WHOIS server that stands for
  // a host listed just under RDAP therefore gets the WHOIS default.
  return row_named(server.protocol, alias == stands_for_.end() ? server.host : alias->second);
}

ServerLimits Politeness::limits(const ServerKey& server) const {
  ServerLimits limits = row(server).limits;
  const std::optional<double> rate = settings_.rate;
  // A rate that is missing, zero, negative, infinite or not a number leaves the row's limits as
  // they are.
  if (rate && std::isfinite(*rate) && *rate > 0) {
    // Rounded up, so the pace never exceeds the rate: 3 a second gives 333.3, hence 334
    // milliseconds, where 333 would be slightly too fast.
    const double interval = std::ceil(1000.0 / *rate);
    // An interval longer than a day is no pace a run could keep.
    const auto capped = milliseconds(static_cast<int64_t>(std::min(interval, 86'400'000.0)));
    // The longer interval wins: 10 a second asks for 100 milliseconds, but a row of 334 keeps its
    // 334.
    limits.min_interval = std::max(limits.min_interval, capped);
  }
  return limits;
}

}  // namespace regscope
