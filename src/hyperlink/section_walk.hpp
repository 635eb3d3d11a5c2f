#pragma once

// One answer can hold objects of several registries (a RIPE answer quoting
// an APNIC object, a mirror serving many sources). It is cut into sections
// at every change of the "source:" registry, so that each part is linked to
// the registry that holds its objects.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "registry/registry.hpp"

namespace regscope {

// What a "source:" line does to the walk of an answer's sections.
enum class SourceChange {
  None,    // no "source:" line, or an unknown name while none is current
  Adopt,   // a registry becomes current without cutting a section
  Switch,  // cut a section, then another registry is current
  Close,   // cut a section, then no registry is current
};

// The change a line naming `named` (none for a name outside the five)
// makes while `current` is current.
SourceChange source_change(std::optional<Rir> current, std::optional<Rir> named);

inline constexpr std::string_view SOURCE_PREFIX = "source:";

// Reads lines that begin with "source:": whether one names a source at
// all, and which registry. An answer repeats the same few source lines
// object after object, so the last few lines read are remembered (as
// views of the text, which must outlive the reader).
class SourceLines {
 public:
  // False when the line does not match the source-line pattern; `named`
  // is then none.
  bool read(std::string_view line, std::optional<Rir>& named);

 private:
  struct Remembered {
    std::string_view line;
    bool matched = false;
    std::optional<Rir> named;
  };
  std::array<Remembered, 4> remembered_{};
  size_t next_ = 0;
};

// Removes the "\r" before every "\n", in place.
void drop_carriage_returns_before_line_feeds(std::string& text);

namespace testing_only {

// A section as a range of a text whose line ends are single "\n" (the last
// line may lack one), so that no line is copied.
struct SectionSpan {
  size_t begin = 0;
  size_t end = 0;
  std::optional<Rir> rir;  // whose patterns apply; none leaves it plain
};

// Walks the lines of such a text and cuts a new section where a "source:"
// line names a registry other than the current one. A name outside the
// five, such as "RIPE-NONAUTH", closes the current section.
// White-space-only runs join the section after them. The last section, when
// no "source:" line set its registry, takes the registry detected in it.
// Empty when the text holds nothing but white space. Only tests and
// fuzzers call it, as the reading that the program's one walk through the
// lines (registry_links.cpp), which cuts the same sections as it goes, is
// held to.
std::vector<SectionSpan> section_spans(std::string_view text);

struct RirSection {
  std::string text;        // whole lines, each ended by "\n"
  std::optional<Rir> rir;  // whose patterns apply; none leaves it plain

  friend bool operator==(const RirSection&, const RirSection&) = default;
};

// The sections of any text (a "\r" before "\n" dropped) as copies, each
// line ended by "\n". Only tests call it: the program walks the ranges.
std::vector<RirSection> split_into_sections(std::string_view text);

}  // namespace testing_only

}  // namespace regscope
