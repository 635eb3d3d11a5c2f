/*
 * Builds the set of built-in servers from a table that pairs each environment variable with a
 * default host and the members it fills. from_environment walks the table once and writes through
 * the member pointers, so a further server with a plain port needs only its members and a row. A
 * variable that is unset or empty gives the default host and leaves the port as the struct
 * initialised it.
 */
#include "whois/builtin_servers.hpp"

#include "registry/registry.hpp"
#include "text/environment.hpp"
#include "whois/host_port.hpp"

namespace regscope {
namespace {

struct HostSetting {
  const char* variable;
  std::string_view default_host;
  std::string BuiltinServers::*host;
  uint16_t BuiltinServers::*port;  // nullptr: an optional port, below
};

constexpr HostSetting HOST_SETTINGS[] = {
    {"REGSCOPE_IANA_HOST", "whois.iana.org", &BuiltinServers::iana_host,
     &BuiltinServers::iana_port},
    {"REGSCOPE_DEFAULT_REFERRAL_HOST", rir_row(Rir::Ripe).whois_host,
     &BuiltinServers::default_referral_host, nullptr},
    {"REGSCOPE_RADB_HOST", "whois.radb.net", &BuiltinServers::radb_host,
     &BuiltinServers::radb_port},
    {"REGSCOPE_DN42_HOST", "whois.dn42", &BuiltinServers::dn42_host, &BuiltinServers::dn42_port},
    {"REGSCOPE_BGPTOOLS_HOST", "bgp.tools", &BuiltinServers::bgptools_host,
     &BuiltinServers::bgptools_port},
};

}  // namespace

BuiltinServers BuiltinServers::from_environment(const EnvLookup& env) {
  BuiltinServers servers;
  for (const auto& setting : HOST_SETTINGS) {
    auto value = env(setting.variable);
    if (!value || value->empty()) {
      servers.*setting.host = setting.default_host;
      continue;
    }
    HostPort host_port = split_host_port(*value);
    servers.*setting.host = std::move(host_port.host);
    if (setting.port) {
      servers.*setting.port = host_port.port.value_or(WHOIS_PORT);
    } else {
      // Stays empty for a host without a port, where the other rows fall back to WHOIS_PORT.
      servers.default_referral_port = host_port.port;
    }
  }
  // Fixed, so the label stays the same when the host is overridden.
  servers.bgptools_name = "bgp.tools";
  return servers;
}

}  // namespace regscope
