#pragma once

// Which attribute values of a registry's answer become links: the pattern
// table of the registry's row (see registry.hpp).

#include <functional>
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

// Lets a caller take linked text away in pieces while a section is being
// linked: once `out` holds at least `piece_bytes`, it is handed to `take` at
// the next line end and emptied. Without `take`, nothing is handed over.
struct LinkedPieceFlush {
  size_t piece_bytes = 0;
  std::function<void(std::string_view piece)> take;

  bool wants(const std::string& out) const { return take && out.size() >= piece_bytes; }
  void hand_over(std::string& out) const {
    take(out);
    out.clear();
  }
};

// The same appended to `out`.
void append_linked_section(std::string& out, std::string_view section, Rir rir,
                           const LinkedPieceFlush& flush);

}  // namespace regscope
