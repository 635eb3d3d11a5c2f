#pragma once

// Which regional registry an RDAP server belongs to. An answer from one of
// them names its registry in a "source:" line, as the registry's WHOIS
// answers do, so the hyperlink stage links its objects to the registry's
// pages. The hosts are the registry rows' own.

#include <optional>
#include <string_view>

#include "registry/registry.hpp"

namespace regscope {

// The registry whose RDAP host the URL names, or none.
std::optional<Rir> rir_of_rdap_url(std::string_view url);

}  // namespace regscope
