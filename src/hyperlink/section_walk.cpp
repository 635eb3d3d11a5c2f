#include "hyperlink/section_walk.hpp"

#include "hyperlink/registry_detection.hpp"
#include "text/regex.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

constexpr const char* SOURCE_LINE = "^source:\\s*([A-Z-]+)";

// What a "source:" line does to the walk.
enum class SourceChange {
  None,    // no "source:" line, or an unknown name while none is current
  Adopt,   // a registry becomes current without cutting a section
  Switch,  // cut a section, then another registry is current
  Close,   // cut a section, then no registry is current
};

struct SectionWalk {
  std::vector<RirSection> sections;
  std::optional<Rir> current;
  std::string buffer;

  // A buffer of nothing but white space stays, to open the next section.
  void flush() {
    if (trim(buffer).empty()) return;
    sections.push_back({std::move(buffer), current});
    buffer.clear();
  }
};

SourceChange source_change(std::optional<Rir> current, std::optional<Rir> named) {
  if (named) {
    if (!current) return SourceChange::Adopt;
    return *current == *named ? SourceChange::Adopt : SourceChange::Switch;
  }
  return current ? SourceChange::Close : SourceChange::None;
}

}  // namespace

std::vector<RirSection> split_into_sections(std::string_view text) {
  const RE2& source_line = constant_regex(SOURCE_LINE);
  SectionWalk walk;
  for (const std::string_view line : split_lines(text)) {
    re2::StringPiece name;
    if (RE2::PartialMatch(line, source_line, &name)) {
      const auto named = rir_from_source_name(trim(name));
      switch (source_change(walk.current, named)) {
        case SourceChange::None:
          break;
        case SourceChange::Adopt:
          walk.current = named;
          break;
        case SourceChange::Switch:
        case SourceChange::Close:
          walk.flush();
          walk.current = named;
          break;
      }
    }
    walk.buffer += line;
    walk.buffer += '\n';
  }
  if (!trim(walk.buffer).empty()) {
    const auto rir = walk.current ? walk.current : detect_rir(walk.buffer);
    walk.sections.push_back({std::move(walk.buffer), rir});
  }
  return std::move(walk.sections);
}

}  // namespace regscope
