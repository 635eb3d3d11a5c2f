#pragma once

// Which attribute values of a registry's answer become links: the pattern
// table of the registry's row (see registry.hpp).

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "registry/registry.hpp"

namespace re2 {
class RE2;
}

namespace regscope {

// The pattern table of a registry, in the order the patterns are applied.
std::span<const LinkPattern> link_patterns(Rir rir);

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

// Links the sections of one answer in turn, appending to `out`. Answers
// repeat lines object after object (a maintainer, a contact), so what
// matched on a line is remembered by the line's bytes, for a bounded number
// of lines; the texts it links must outlive it.
class SectionLinker {
 public:
  void append(std::string& out, std::string_view section, Rir rir, const LinkedPieceFlush& flush);

 private:
  struct Match {
    const re2::RE2* pattern;                         // the compiled pattern that matched
    uint32_t attribute_end, value_begin, value_end;  // in the line
  };
  bool match_at_line(const re2::RE2& pattern, std::string_view section, size_t line,
                     std::string_view groups[3]);

  std::unordered_map<std::string_view, Match> lines_;
};

namespace testing_only {

// Wraps the value of every attribute that the registry's table names in a
// link to that value on the registry's web query page. The visible text is
// unchanged. Only tests call it: the program links through a SectionLinker
// that carries what it matched from one section to the next.
std::string apply_link_patterns(std::string_view section, Rir rir);

}  // namespace testing_only

}  // namespace regscope
