#include "hyperlink/link_patterns.hpp"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "hyperlink/osc8_link.hpp"
#include "hyperlink/registry_url.hpp"
#include "hyperlink/section_walk.hpp"
#include "registry/percent_encoding.hpp"
#include "text/quick_hash.hpp"
#include "text/regex.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

// A pattern of a registry's table, ready to be compiled: patterns are
// compiled the first time a line needs one (most answers name a few
// attributes of one registry), each linker keeping what it compiled.
struct CompiledLink {
  std::string_view attribute;
  const char* pattern;
  // Its group 2 alone, for a pattern of the form the tables use (see
  // match_end); otherwise empty.
  std::string value_pattern;
  size_t slot;  // the same for the same pattern in every table
};

// The inside of the group that opens `pattern` at `open` and closes at its
// very end, or none when that group closes before (a pattern's
// parentheses, with escapes and bracketed classes in it).
std::optional<std::string_view> group_to_the_end(std::string_view pattern, size_t open) {
  size_t depth = 0;
  for (size_t i = open; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '\\') {
      ++i;
    } else if (c == '[') {
      // A "]" right after "[" or "[^" is a member, not the end.
      i += pattern.substr(i + 1, 1) == "^" ? 2 : 1;
      if (i < pattern.size() && pattern[i] == ']') ++i;
      while (i < pattern.size() && pattern[i] != ']') i += pattern[i] == '\\' ? 2 : 1;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) {
        if (i + 1 != pattern.size()) return std::nullopt;
        return pattern.substr(open + 1, i - open - 1);
      }
    }
  }
  return std::nullopt;
}

// Group 2 of a pattern written "(?m)^(ATTRIBUTE:\\s+)(VALUE)": VALUE; none
// for a pattern of another form.
std::optional<std::string_view> value_part(const LinkPattern& link) {
  const std::string head = "(?m)^(" + std::string(link.attribute) + ":\\s+)";
  const std::string_view pattern = link.pattern;
  if (!starts_with(pattern, head) || pattern.substr(head.size(), 1) != "(") return std::nullopt;
  return group_to_the_end(pattern, head.size());
}

// A registry's patterns, compiled, and looked up by the attribute name a
// line begins with.
struct LinkTable {
  std::vector<CompiledLink> links;  // in table order
  // The links by the first byte of their attribute: those beginning with
  // byte b are by_first[first[b]] up to by_first[first[b + 1]].
  std::vector<const CompiledLink*> by_first;
  std::array<uint16_t, 257> first{};

  // The link whose attribute and a colon begin the line from `line` to
  // `line_end`, if any.
  const CompiledLink* at_line(std::string_view text, size_t line, size_t line_end) const {
    const auto byte = static_cast<unsigned char>(text[line]);
    for (size_t i = first[byte]; i < first[byte + 1]; ++i) {
      const CompiledLink* link = by_first[i];
      const size_t colon = line + link->attribute.size();
      if (colon < line_end && text[colon] == ':' &&
          text.compare(line, link->attribute.size(), link->attribute) == 0) {
        return link;
      }
    }
    return nullptr;
  }
};

const LinkTable& link_table(Rir rir) {
  static const auto TABLES = [] {
    std::array<LinkTable, std::size(RIR_TABLE)> tables;
    std::vector<std::string_view> slots;
    for (const RirRow& row : RIR_TABLE) {
      LinkTable& table = tables[static_cast<size_t>(row.rir)];
      for (const LinkPattern& link : row.link_patterns) {
        const auto known = std::find(slots.begin(), slots.end(), link.pattern);
        const auto slot = static_cast<size_t>(known - slots.begin());
        if (known == slots.end()) slots.push_back(link.pattern);
        if (slot >= LineLinker::PATTERN_SLOTS) std::abort();  // a table far larger than ours
        const auto value = value_part(link);
        table.links.push_back({link.attribute, link.pattern,
                               value ? "(?:" + std::string(*value) + ")" : std::string(), slot});
      }
      for (size_t byte = 0; byte < 256; ++byte) {
        table.first[byte] = static_cast<uint16_t>(table.by_first.size());
        for (const CompiledLink& link : table.links) {
          if (static_cast<unsigned char>(link.attribute.front()) == byte) {
            table.by_first.push_back(&link);
          }
        }
      }
      table.first[256] = static_cast<uint16_t>(table.by_first.size());
    }
    return tables;
  }();
  return TABLES[static_cast<size_t>(rir)];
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
  for (const CompiledLink& link : link_table(rir).links) {
    text = link_matches(text, constant_regex(link.pattern), rir);
  }
  return text;
}

// The start of the first line from the line start `from` on that begins
// with "source:", or the end of the text.
size_t next_source_line(std::string_view text, size_t from) {
  if (text.compare(from, SOURCE_PREFIX.size(), SOURCE_PREFIX) == 0) return from;
  constexpr std::string_view AFTER_LINE_END = "\nsource:";
  const size_t found = text.find(AFTER_LINE_END, from);
  return found == std::string_view::npos ? text.size() : found + 1;
}

constexpr size_t NO_MATCH = std::string_view::npos;
constexpr size_t RUNS_ON = std::string_view::npos - 1;

// Where the match of `link` at the line from `line` ends, counted from the
// line start, with `value_begin` where group 2 begins: NO_MATCH, or
// RUNS_ON when the match goes on past the line's end.
//
// A pattern matches from the line start on through the rest of the text,
// asked only where its match ends, which RE2 answers from its DFA without
// the slower engines that report groups. Group 1 is the attribute, its
// colon and all the white space after them, since no group 2 begins with
// white space; group 2 is the rest of the match. So a pattern of the
// tables' form, "(?m)^(ATTRIBUTE:\s+)(VALUE)", needs only VALUE matched
// where the white space ends, and on the rest of the line alone, which RE2
// answers in half the time: a match that stays on its line is what
// matching through the rest of the text gives, as no pattern can end by
// taking a line feed. Only without a match there does the rest of the text
// decide, for a value that goes on over the line's end.
size_t match_end(std::string_view text, const CompiledLink& link, const RE2* value_pattern,
                 size_t line, size_t line_end, std::string_view content, size_t& value_begin) {
  const size_t after_colon = link.attribute.size() + 1;
  value_begin = content.size() - trim_start(content.substr(after_colon)).size();
  re2::StringPiece match;
  const auto within_line = [&content](size_t end) { return end <= content.size() ? end : RUNS_ON; };
  if (value_pattern != nullptr && value_begin < content.size()) {
    // Group 1 needs white space after the colon.
    if (value_begin == after_colon) return NO_MATCH;
    const size_t value = line + value_begin;
    const std::string_view rest_of_line = text.substr(value, line_end - value);
    if (value_pattern->Match(rest_of_line, 0, rest_of_line.size(), RE2::ANCHOR_START, &match, 1)) {
      return within_line(value_begin + match.size());
    }
    if (line_end == text.size() ||
        !value_pattern->Match(text, value, text.size(), RE2::ANCHOR_START, &match, 1)) {
      return NO_MATCH;
    }
    return within_line(value_begin + match.size());
  }
  if (!constant_regex(link.pattern).Match(text, line, text.size(), RE2::ANCHOR_START, &match, 1)) {
    return NO_MATCH;
  }
  return within_line(match.size());
}

}  // namespace

std::span<const LinkPattern> link_patterns(Rir rir) {
  return rir_row(rir).link_patterns;
}

LineLinker::MatchMemory::Match* LineLinker::MatchMemory::find(std::string_view line, size_t slot,
                                                              bool& found) {
  found = false;
  // A long line is matched without it: it would only cost its hashing.
  if (line.size() > LONGEST_LINE) return nullptr;
  if (resting_ > 0) {
    --resting_;
    return nullptr;
  }
  if (entries_.empty()) entries_.resize(ENTRIES);
  // Two places a line may be in: the first holds the one found or kept
  // last, so that two lines meeting at one place do not push each other
  // out.
  Match* const place = &entries_[(quick_hash(line, slot) & (ENTRIES / 2 - 1)) * 2];
  const auto holds = [slot, line](const Match& entry) {
    return entry.slot == slot && entry.size == line.size() && entry.line != nullptr &&
           std::memcmp(entry.line, line.data(), line.size()) == 0;
  };
  ++lookups_;
  if (holds(place[0])) {
    found = true;
  } else if (holds(place[1])) {
    std::swap(place[0], place[1]);
    found = true;
  } else {
    place[1] = place[0];
  }
  found_ += found ? 1 : 0;
  if (lookups_ == WINDOW) {
    // Found for fewer than one line in eight: the lines do not repeat.
    if (found_ * 8 < lookups_) resting_ = RESTING;
    lookups_ = found_ = 0;
  }
  return place;
}

// A line seen before is matched as it was.
size_t LineLinker::link_line(std::string& out, size_t line, size_t line_end, Rir rir) {
  const CompiledLink* link = link_table(rir).at_line(text_, line, line_end);
  if (link == nullptr) return line_end;
  const size_t content_end = text_[line_end - 1] == '\n' ? line_end - 1 : line_end;
  const std::string_view content = text_.substr(line, content_end - line);
  bool found = false;
  MatchMemory::Match* remembered = memory_.find(content, link->slot, found);
  size_t value_begin;
  size_t end;
  if (found) {
    value_begin = remembered->value_begin;
    end = remembered->match_end;
  } else {
    const RE2*& value_pattern = value_patterns_[link->slot];
    if (value_pattern == nullptr && !link->value_pattern.empty()) {
      value_pattern = &constant_regex(link->value_pattern.c_str());
    }
    end = match_end(text_, *link, value_pattern, line, line_end, content, value_begin);
    if (end == NO_MATCH) return line_end;
    if (end == RUNS_ON) {
      const size_t region_end = next_source_line(text_, line_end);
      copy_to(out, line);
      out += link_pattern_by_pattern(text_.substr(line, region_end - line), rir);
      copied_ = region_end;
      return region_end;
    }
    if (remembered != nullptr) {
      MatchMemory::keep(remembered, content, link->slot, static_cast<uint32_t>(value_begin),
                        static_cast<uint32_t>(end));
    }
  }
  copy_to(out, line);
  append_match(out, content.substr(0, value_begin), content.substr(value_begin, end - value_begin),
               rir);
  copied_ = line + end;
  return line_end;
}

std::string testing_only::apply_link_patterns(std::string_view section, Rir rir) {
  std::string linked;
  linked.reserve(section.size() + section.size() / 2);
  LineLinker linker(section);
  size_t line = 0;
  while (line < section.size()) {
    const size_t newline = section.find('\n', line);
    const size_t line_end = newline == std::string_view::npos ? section.size() : newline + 1;
    line = linker.link_line(linked, line, line_end, rir);
  }
  linker.copy_to(linked, section.size());
  return linked;
}

std::optional<std::string> testing_only::link_value_part(const LinkPattern& link) {
  const auto value = value_part(link);
  return value ? std::optional<std::string>(*value) : std::nullopt;
}

std::string testing_only::apply_link_patterns_one_by_one(std::string_view section, Rir rir) {
  return link_pattern_by_pattern(section, rir);
}

}  // namespace regscope
