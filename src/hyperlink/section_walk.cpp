/*
 * Cuts the text of an answer into sections, each tied to at most one registry, by the names in its
 * "source:" lines. section_spans walks the lines, asks SourceLines which registry a line names and
 * lets source_change decide whether that cuts. The walk expects line ends of a single "\n", so
 * split_into_sections runs drop_carriage_returns_before_line_feeds on its copy before calling it.
 */
#include "hyperlink/section_walk.hpp"

#include <array>
#include <cstring>

#include "hyperlink/registry_detection.hpp"
#include "text/regex.hpp"
#include "text/text.hpp"

namespace regscope {

// With RIPE current, a line naming RIPE gives Adopt, one naming APNIC gives Switch, and an unknown
// name gives Close.
SourceChange source_change(std::optional<Rir> current, std::optional<Rir> named) {
  if (named) {
    if (!current) return SourceChange::Adopt;
    return *current == *named ? SourceChange::Adopt : SourceChange::Switch;
  }
  return current ? SourceChange::Close : SourceChange::None;
}

bool SourceLines::read(std::string_view line, std::optional<Rir>& named) {
  for (const Remembered& entry : remembered_) {
    // An unused slot holds an empty view too, so the null pointer check keeps it from matching an
    // empty line. Lines that failed the pattern are remembered as well.
    if (entry.line.data() != nullptr && entry.line == line) {
      named = entry.named;
      return entry.matched;
    }
  }
  re2::StringPiece name;
  static const RE2& pattern = constant_regex(SOURCE_LINE_PATTERN);
  const bool matched = RE2::PartialMatch(line, pattern, &name);
  named = matched ? rir_from_source_name(trim(name)) : std::nullopt;
  remembered_[next_] = {line, matched, named};
  // Wraps round, so the fifth distinct line overwrites the oldest entry.
  next_ = (next_ + 1) % remembered_.size();
  return matched;
}

void drop_carriage_returns_before_line_feeds(std::string& text) {
  size_t from = text.find("\r\n");
  if (from == std::string::npos) return;
  // `to` trails `from`, so unread text is not overwritten, but the ranges can overlap, which rules
  // out memcpy. In "a\r\nb\r\n" the moves copy "\nb" to 1 and "\n" to 3, leaving "a\nb\n".
  size_t to = from;
  while (from < text.size()) {
    // Copy up to the next "\r\n", then skip its "\r".
    size_t next = text.find("\r\n", from + 1);
    if (next == std::string::npos) next = text.size();
    if (text[from] == '\r' && from + 1 < text.size() && text[from + 1] == '\n') ++from;
    std::memmove(text.data() + to, text.data() + from, next - from);
    to += next - from;
    from = next;
  }
  text.resize(to);
}

std::vector<testing_only::SectionSpan> testing_only::section_spans(std::string_view text) {
  SourceLines source_lines;
  std::vector<SectionSpan> sections;
  std::optional<Rir> current;
  size_t buffer_begin = 0;  // the lines not yet in a section start here

  // A run of nothing but white space stays, to open the next section.
  const auto flush = [&](size_t end) {
    if (trim(text.substr(buffer_begin, end - buffer_begin)).empty()) return;
    sections.push_back({buffer_begin, end, current});
    buffer_begin = end;
  };

  size_t line_begin = 0;
  while (line_begin < text.size()) {
    const size_t newline = text.find('\n', line_begin);
    const size_t line_end = newline == std::string_view::npos ? text.size() : newline;
    const std::string_view line = text.substr(line_begin, line_end - line_begin);
    std::optional<Rir> named;
    // Most lines are told apart by their first bytes; only "source:" lines
    // need the pattern.
    if (starts_with(line, SOURCE_PREFIX) && source_lines.read(line, named)) {
      switch (source_change(current, named)) {
        case SourceChange::None:
          break;
        case SourceChange::Adopt:
          current = named;
          break;
        case SourceChange::Switch:
        case SourceChange::Close:
          // The cut falls before this line, so the "source:" line itself opens the new section.
          flush(line_begin);
          current = named;
          break;
      }
    }
    line_begin = newline == std::string_view::npos ? text.size() : newline + 1;
  }
  const std::string_view rest = text.substr(buffer_begin);
  if (!trim(rest).empty()) {
    // `current` is also none after a Close that no known name followed, so detection runs for that
    // remainder too.
    sections.push_back({buffer_begin, text.size(), current ? current : detect_rir(rest)});
  }
  return sections;
}

std::vector<testing_only::RirSection> testing_only::split_into_sections(std::string_view text) {
  std::string lines(text);
  drop_carriage_returns_before_line_feeds(lines);
  std::vector<RirSection> sections;
  for (const SectionSpan& span : section_spans(lines)) {
    std::string section = lines.substr(span.begin, span.end - span.begin);
    if (!section.ends_with('\n')) section += '\n';
    sections.push_back({std::move(section), span.rir});
  }
  return sections;
}

}  // namespace regscope
