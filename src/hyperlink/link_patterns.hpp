#pragma once

// Which attribute values of a registry's answer become links: the pattern
// table of the registry's row (see registry.hpp).

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "registry/registry.hpp"

namespace re2 {
class RE2;
}

namespace regscope {

// The pattern table of a registry, in the order the patterns are applied.
std::span<const LinkPattern> link_patterns(Rir rir);

// Lets a caller take linked text away in pieces while an answer is being
// linked: once about `piece_bytes` are made, they are handed to `take` at
// the next line end. Without `take`, nothing is handed over.
struct LinkedPieceFlush {
  size_t piece_bytes = 0;
  std::function<void(std::string_view piece)> take;

  void hand_over(std::string& out) const {
    take(out);
    out.clear();
  }
};

// Links the lines of one text, line by line, each with the patterns of the
// registry the caller names for it, writing the text with its links into
// `out`. Every pattern is anchored at a line start and begins with its own
// attribute name, so at most one pattern can match at a line, and only the
// one the line's first word names is tried there. Text between links is
// copied in runs, when a link or the caller needs it.
//
// A match that runs over a line end is the one case where the patterns can
// meet (a value continued on a line that another pattern links first): from
// the line where that happens to the next "source:" line, the lines go
// pattern after pattern, which is what linking the lines one by one cannot
// reproduce. No match runs over a "source:" line, so the lines after it
// come out the same either way.
class LineLinker {
 public:
  // `text` must outlive the linker; its line ends are single "\n".
  explicit LineLinker(std::string_view text) : text_(text) {}

  // Links the line from `line` to `line_end` (past its "\n", or the end of
  // the text). Returns where the next line to link starts: `line_end`, or
  // further on when the lines after it were linked pattern after pattern.
  size_t link_line(std::string& out, size_t line, size_t line_end, Rir rir);

  // Writes what is not yet written of the text before `end`.
  void copy_to(std::string& out, size_t end) {
    if (end > copied_) out.append(text_, copied_, end - copied_);
    copied_ = end;
  }
  size_t copied() const { return copied_; }

  // The number of distinct patterns over all tables, more than enough.
  static constexpr size_t PATTERN_SLOTS = 64;

 private:
  // Where a pattern matched a line, remembered by the line's bytes: objects
  // repeat their lines (a maintainer, a contact), and finding a line among
  // those seen costs far less than matching it. Values that never repeat
  // would only pay for the looking: the memory watches how often it
  // finds, and stops looking for a while when that is seldom.
  class MatchMemory {
   public:
    struct Match {
      const char* line = nullptr;  // in the text, with `size` bytes
      uint32_t size = 0;
      uint32_t slot = 0;  // the pattern's
      uint32_t value_begin = 0;
      uint32_t match_end = 0;
    };
    // The place of the line's entry, `found` when it holds the line;
    // nullptr while the memory is not looking.
    Match* find(std::string_view line, size_t slot, bool& found);
    // Remembers in the place find gave.
    static void keep(Match* place, std::string_view line, size_t slot, uint32_t value_begin,
                     uint32_t match_end) {
      *place = {line.data(), static_cast<uint32_t>(line.size()), static_cast<uint32_t>(slot),
                value_begin, match_end};
    }

   private:
    static constexpr size_t ENTRIES = 1024;  // a power of two
    static constexpr size_t LONGEST_LINE = 256;
    // Lookups per judgement, and how many to skip after a poor one.
    static constexpr uint32_t WINDOW = 512;
    static constexpr uint32_t RESTING = 64 * WINDOW;

    std::vector<Match> entries_;
    uint32_t lookups_ = 0;
    uint32_t found_ = 0;
    uint32_t resting_ = 0;
  };

  std::string_view text_;
  size_t copied_ = 0;
  MatchMemory memory_;
  // The patterns compiled so far, by slot.
  std::array<const re2::RE2*, PATTERN_SLOTS> value_patterns_{};
};

namespace testing_only {

// Wraps the value of every attribute that the registry's table names in a
// link to that value on the registry's web query page. The visible text is
// unchanged. Only tests call it: the program links through a LineLinker as
// it walks the answer's sections.
std::string apply_link_patterns(std::string_view section, Rir rir);

// The same, made as the table reads: each pattern in turn replacing its
// matches in the whole text that the patterns before it left. Only tests
// and fuzzers call it, to hold the line-by-line linker to it.
std::string apply_link_patterns_one_by_one(std::string_view section, Rir rir);

// The VALUE of a pattern written "(?m)^(ATTRIBUTE:\s+)(VALUE)", which the
// linker matches alone; none for a pattern of another form, which it
// matches whole. Only tests call it.
std::optional<std::string> link_value_part(const LinkPattern& link);

}  // namespace testing_only

}  // namespace regscope
