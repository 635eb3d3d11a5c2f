#pragma once

// Host names of the registries, in one place: the web host that serves each
// registry's query page, and its WHOIS server, whose name in an answer's
// banner tells which registry answered.

#include <string_view>

#include "hyperlink/registry.hpp"

namespace regscope {

struct RegistryHosts {
  Rir rir;
  std::string_view web_host;
  std::string_view whois_host;
};

inline constexpr RegistryHosts REGISTRY_HOSTS[] = {
    {Rir::Ripe, "apps.db.ripe.net", "whois.ripe.net"},
    {Rir::Arin, "search.arin.net", "whois.arin.net"},
    {Rir::Apnic, "wq.apnic.net", "whois.apnic.net"},
    {Rir::Lacnic, "query.milacnic.lacnic.net", "whois.lacnic.net"},
    {Rir::Afrinic, "afrinic.net", "whois.afrinic.net"},
};

// The row of `rir`.
constexpr const RegistryHosts& registry_hosts(Rir rir) {
  for (const auto& hosts : REGISTRY_HOSTS) {
    if (hosts.rir == rir) return hosts;
  }
  return REGISTRY_HOSTS[0];  // unreachable: every registry has a row
}

}  // namespace regscope
