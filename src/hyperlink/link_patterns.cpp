#include "hyperlink/link_patterns.hpp"

#include <array>
#include <vector>

#include "hyperlink/osc8_link.hpp"
#include "hyperlink/registry_url.hpp"
#include "registry/percent_encoding.hpp"
#include "text/regex.hpp"

namespace regscope {
namespace {

struct CompiledLink {
  std::string_view attribute;
  const RE2* pattern;
};

// A registry's patterns, compiled, and looked up by the attribute name a
// line begins with.
struct Linker {
  std::vector<CompiledLink> links;  // in table order
  size_t longest_attribute = 0;

  // The pattern for the line starting at `line`, if the line begins with
  // one of the attribute names and a colon.
  const CompiledLink* at_line(std::string_view text, size_t line) const {
    const size_t limit = std::min(text.size(), line + longest_attribute + 1);
    for (size_t colon = line; colon < limit; ++colon) {
      const char c = text[colon];
      if (c == '\n') return nullptr;
      if (c != ':') continue;
      const std::string_view name = text.substr(line, colon - line);
      if (name.empty()) return nullptr;
      for (const CompiledLink& link : links) {
        // The first letter sorts out most names before they are compared.
        if (link.attribute.front() == name.front() && link.attribute == name) return &link;
      }
      return nullptr;
    }
    return nullptr;
  }
};

const Linker& linker(Rir rir) {
  static const auto LINKERS = [] {
    std::array<Linker, std::size(RIR_TABLE)> linkers;
    for (const RirRow& row : RIR_TABLE) {
      Linker& linker = linkers[static_cast<size_t>(row.rir)];
      for (const LinkPattern& link : row.link_patterns) {
        linker.links.push_back({link.attribute, &constant_regex(link.pattern)});
        linker.longest_attribute = std::max(linker.longest_attribute, link.attribute.size());
      }
    }
    return linkers;
  }();
  return LINKERS[static_cast<size_t>(rir)];
}

// Group 1, then group 2 as the visible text of a link to its page.
void append_match(std::string& out, std::string_view attribute, std::string_view value, Rir rir) {
  out += attribute;
  out += OSC8_OPEN;
  out += registry_query_prefix(rir);
  append_percent_encoded(out, value);
  out += OSC8_TERMINATOR;
  out += value;
  out += OSC8_CLOSE;
}

// Replaces every match of `pattern` in `text`, left to right and without
// overlap, by group 1 and a link whose visible text is group 2.
std::string link_matches(std::string_view text, const RE2& pattern, Rir rir) {
  std::string linked;
  linked.reserve(text.size());
  re2::StringPiece groups[3];
  size_t copied = 0;
  size_t position = 0;
  while (position <= text.size() &&
         pattern.Match(text, position, text.size(), RE2::UNANCHORED, groups, 3)) {
    const auto match_start = static_cast<size_t>(groups[0].data() - text.data());
    const size_t match_end = match_start + groups[0].size();
    linked.append(text, copied, match_start - copied);
    append_match(linked, std::string_view(groups[1].data(), groups[1].size()),
                 std::string_view(groups[2].data(), groups[2].size()), rir);
    copied = match_end;
    // No table pattern matches the empty text, but never loop on one that
    // would.
    position = match_end > match_start ? match_end : match_end + 1;
  }
  linked.append(text, copied);
  return linked;
}

// The patterns applied one after another, each to the whole text as the
// previous left it.
std::string link_pattern_by_pattern(std::string_view section, Rir rir) {
  std::string text(section);
  for (const CompiledLink& link : linker(rir).links) {
    text = link_matches(text, *link.pattern, rir);
  }
  return text;
}

}  // namespace

std::span<const LinkPattern> link_patterns(Rir rir) {
  return rir_row(rir).link_patterns;
}

// Lines longer than this are not remembered; nor are more lines than
// that, which bounds what a hostile answer can make us keep.
constexpr size_t LONGEST_REMEMBERED_LINE = 256;
constexpr size_t MOST_REMEMBERED_LINES = 4096;

// The match of the pattern anchored at the line starting at `line`, as
// three groups (whole match, attribute, value). Tried first on the line
// alone with its line feed, which RE2 matches fastest: what matches there is
// what matches in the whole text, as a match that stays on the line never
// looks past its end; and a line seen before gives its match again. Only
// without a match on the line is the whole text tried, for a match that
// goes on past the line end.
bool SectionLinker::match_at_line(const RE2& pattern, std::string_view section, size_t line,
                                  std::string_view groups[3]) {
  const size_t newline = section.find('\n', line);
  const size_t line_end = newline == std::string_view::npos ? section.size() : newline + 1;
  const std::string_view window = section.substr(line, line_end - line);
  const auto set = [&](uint32_t attribute_end, uint32_t value_begin, uint32_t value_end) {
    groups[0] = window.substr(0, value_end);
    groups[1] = window.substr(0, attribute_end);
    groups[2] = window.substr(value_begin, value_end - value_begin);
  };
  if (const auto seen = lines_.find(window); seen != lines_.end()) {
    if (seen->second.pattern == &pattern) {
      set(seen->second.attribute_end, seen->second.value_begin, seen->second.value_end);
      return true;
    }
  }
  re2::StringPiece found[3];
  if (pattern.Match(window, 0, window.size(), RE2::ANCHOR_START, found, 3)) {
    const auto offset = [&](const char* at) { return static_cast<uint32_t>(at - window.data()); };
    const Match match{&pattern, offset(found[1].data() + found[1].size()), offset(found[2].data()),
                      offset(found[2].data() + found[2].size())};
    if (window.size() <= LONGEST_REMEMBERED_LINE && lines_.size() < MOST_REMEMBERED_LINES) {
      lines_.insert_or_assign(window, match);
    }
    set(match.attribute_end, match.value_begin, match.value_end);
    return true;
  }
  if (line_end == section.size() ||
      !pattern.Match(section, line, section.size(), RE2::ANCHOR_START, found, 3)) {
    return false;
  }
  for (int i = 0; i < 3; ++i) groups[i] = std::string_view(found[i].data(), found[i].size());
  return true;
}

// Links in one pass: every pattern is anchored at a line start and begins
// with its own attribute name, so at most one pattern can match at a line,
// and only the one its first word names is tried there. A match that runs
// over a line end is the one case where the patterns can meet (a value
// continued on a line that another pattern links first). From the line
// where that happens, the rest of the section goes pattern after pattern;
// the lines before it come out the same either way, as none of their
// matches reaches past its own line.
void SectionLinker::append(std::string& out, std::string_view section, Rir rir,
                           const LinkedPieceFlush& flush) {
  const Linker& patterns = linker(rir);
  std::string_view groups[3];
  size_t copied = 0;
  size_t line = 0;
  while (line < section.size()) {
    size_t rest = line;
    const CompiledLink* link = patterns.at_line(section, line);
    if (link && match_at_line(*link->pattern, section, line, groups)) {
      if (groups[0].find('\n') != std::string_view::npos) {
        out.append(section, copied, line - copied);
        out += link_pattern_by_pattern(section.substr(line), rir);
        return;
      }
      out.append(section, copied, line - copied);
      append_match(out, groups[1], groups[2], rir);
      copied = line + groups[0].size();
      rest = copied;
    }
    const size_t newline = section.find('\n', rest);
    if (newline == std::string_view::npos) break;
    line = newline + 1;
    if (flush.wants(out)) {
      out.append(section, copied, line - copied);
      copied = line;
      flush.hand_over(out);
    }
  }
  out.append(section, copied);
}

std::string testing_only::apply_link_patterns(std::string_view section, Rir rir) {
  std::string linked;
  linked.reserve(section.size() + section.size() / 2);
  SectionLinker().append(linked, section, rir, {});
  return linked;
}

}  // namespace regscope
