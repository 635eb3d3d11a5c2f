#pragma once

// The RDAP servers of the regional registries. An answer from one of them
// names its registry in a "source:" line, as the registry's WHOIS answers
// do, so the hyperlink stage links its objects to the registry's pages.

#include <optional>
#include <string_view>

#include "hyperlink/registry.hpp"

namespace regscope {

struct RirRdapServer {
  Rir rir;
  std::string_view host;
};

inline constexpr RirRdapServer RIR_RDAP_SERVERS[] = {
    {Rir::Ripe, "rdap.db.ripe.net"},    {Rir::Arin, "rdap.arin.net"},
    {Rir::Apnic, "rdap.apnic.net"},     {Rir::Lacnic, "rdap.lacnic.net"},
    {Rir::Afrinic, "rdap.afrinic.net"},
};

// The registry whose RDAP server the URL names, or none.
std::optional<Rir> rir_of_rdap_url(std::string_view url);

}  // namespace regscope
