#pragma once

// One answer can hold objects of several registries (a RIPE answer quoting
// an APNIC object, a mirror serving many sources). It is cut into sections
// at every change of the "source:" registry, so that each part is linked to
// the registry that holds its objects.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hyperlink/registry.hpp"

namespace regscope {

struct RirSection {
  std::string text;        // whole lines, each ended by "\n"
  std::optional<Rir> rir;  // whose patterns apply; none leaves it plain

  friend bool operator==(const RirSection&, const RirSection&) = default;
};

// Walks the lines of the text (a "\r" before "\n" dropped) and cuts a new
// section where a "source:" line names a registry other than the current
// one. A name outside the five, such as "RIPE-NONAUTH", closes the current
// section. White-space-only runs join the section after them. The last
// section, when no "source:" line set its registry, takes the registry
// detected in it. Empty when the text holds nothing but white space.
std::vector<RirSection> split_into_sections(std::string_view text);

}  // namespace regscope
