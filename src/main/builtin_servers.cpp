/*
 * Fills the built-in server hosts from a table that pairs an environment variable and a default
 * with the field they set. A new host needs a row here as well as a field.
 */
#include "main/builtin_servers.hpp"

#include "text/environment.hpp"

namespace regscope {
namespace {

struct HostSetting {
  const char* variable;
  const char* default_host;
  // A pointer to member, so one loop can assign whichever field the row names.
  std::string BuiltinServers::*field;
};

constexpr HostSetting HOST_SETTINGS[] = {
    {"REGSCOPE_IANA_HOST", "whois.iana.org", &BuiltinServers::iana_host},
    {"REGSCOPE_DEFAULT_REFERRAL_HOST", "whois.ripe.net", &BuiltinServers::default_referral_host},
    {"REGSCOPE_RADB_HOST", "whois.radb.net", &BuiltinServers::radb_host},
    {"REGSCOPE_DN42_HOST", "whois.dn42", &BuiltinServers::dn42_host},
    {"REGSCOPE_BGPTOOLS_HOST", "bgp.tools", &BuiltinServers::bgptools_host},
};

}  // namespace

BuiltinServers BuiltinServers::from_environment() {
  BuiltinServers servers;
  for (const auto& setting : HOST_SETTINGS) {
    auto value = env_value(setting.variable);
    // A variable set to the empty string counts as unset and leaves the default.
    servers.*setting.field = value && !value->empty() ? *value : setting.default_host;
  }
  // Not overridable: the label stays the same when the host is pointed elsewhere.
  servers.bgptools_name = "bgp.tools";
  return servers;
}

}  // namespace regscope
