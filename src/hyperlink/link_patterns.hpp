#pragma once

// Which attribute values of a registry's answer become links: the pattern
// table of the registry's row (see registry.hpp).

#include <span>
#include <string>
#include <string_view>

#include "hyperlink/registry.hpp"

namespace regscope {

// The pattern table of a registry, in the order the patterns are applied.
std::span<const LinkPattern> link_patterns(Rir rir);

// Wraps the value of every attribute that the registry's table names in a
// link to that value on the registry's web query page. The visible text is
// unchanged.
std::string apply_link_patterns(std::string_view section, Rir rir);

// The same appended to `out`.
void append_linked_section(std::string& out, std::string_view section, Rir rir);

}  // namespace regscope
