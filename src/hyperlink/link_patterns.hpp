#pragma once

// Which attribute values of a registry's answer become links. Every pattern
// has two groups: group 1 is the attribute name with its colon and the
// white space after it, group 2 the value that is linked. All are anchored
// at the start of a line, so a line that a server coloured (it begins with
// an escape) is never linked.

#include <span>
#include <string>
#include <string_view>

#include "hyperlink/registry.hpp"

namespace regscope {

// The pattern table of a registry, in the order the patterns are applied.
std::span<const char* const> link_patterns(Rir rir);

// Wraps the value of every attribute that the registry's table names in a
// link to that value on the registry's web query page. The visible text is
// unchanged.
std::string apply_link_patterns(std::string_view section, Rir rir);

}  // namespace regscope
