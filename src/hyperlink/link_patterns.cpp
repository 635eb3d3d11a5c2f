#include "hyperlink/link_patterns.hpp"

#include <array>
#include <vector>

#include "hyperlink/osc8_link.hpp"
#include "hyperlink/percent_encoding.hpp"
#include "hyperlink/registry_url.hpp"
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
void append_match(std::string& out, const re2::StringPiece groups[3], Rir rir) {
  const std::string_view value(groups[2].data(), groups[2].size());
  out.append(groups[1].data(), groups[1].size());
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
    append_match(linked, groups, rir);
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

// The match of the pattern anchored at the line starting at `line`. Tried
// first on the line alone with its line feed, which RE2 matches fastest:
// what matches there is what matches in the whole text, as a match that
// stays on the line never looks past its end. Only without a match there is
// the whole text tried, for a match that goes on past the line end.
bool match_at_line(const RE2& pattern, std::string_view text, size_t line,
                   re2::StringPiece groups[3]) {
  const size_t newline = text.find('\n', line);
  const size_t line_end = newline == std::string_view::npos ? text.size() : newline + 1;
  const std::string_view window = text.substr(line, line_end - line);
  if (pattern.Match(window, 0, window.size(), RE2::ANCHOR_START, groups, 3)) return true;
  return line_end < text.size() &&
         pattern.Match(text, line, text.size(), RE2::ANCHOR_START, groups, 3);
}

// The same result in one pass: every pattern is anchored at a line start
// and begins with its own attribute name, so at most one pattern can match
// at a line, and only the one its first word names is tried there. A match
// that runs over a line end is the one case where the patterns can meet (a
// value continued on a line that another pattern links first). From the
// line where that happens, the rest of the section goes pattern after
// pattern; the lines before it come out the same either way, as none of
// their matches reaches past its own line.
void link_line_by_line(std::string& out, std::string_view section, Rir rir,
                       const LinkedPieceFlush& flush) {
  const Linker& patterns = linker(rir);
  re2::StringPiece groups[3];
  size_t copied = 0;
  size_t line = 0;
  while (line < section.size()) {
    size_t rest = line;
    const CompiledLink* link = patterns.at_line(section, line);
    if (link && match_at_line(*link->pattern, section, line, groups)) {
      const std::string_view match(groups[0].data(), groups[0].size());
      if (match.find('\n') != std::string_view::npos) {
        out.append(section, copied, line - copied);
        out += link_pattern_by_pattern(section.substr(line), rir);
        return;
      }
      out.append(section, copied, line - copied);
      append_match(out, groups, rir);
      copied = line + match.size();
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

}  // namespace

std::span<const LinkPattern> link_patterns(Rir rir) {
  return rir_row(rir).link_patterns;
}

void append_linked_section(std::string& out, std::string_view section, Rir rir,
                           const LinkedPieceFlush& flush) {
  link_line_by_line(out, section, rir, flush);
}

std::string apply_link_patterns(std::string_view section, Rir rir) {
  std::string linked;
  linked.reserve(section.size() + section.size() / 2);
  append_linked_section(linked, section, rir, {});
  return linked;
}

}  // namespace regscope
