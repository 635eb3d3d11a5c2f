/*
 * Turns a WHOIS answer into a flat list of entries in one pass over its lines. Between lines it
 * carries the open heading, the last keyed line that deeper lines may continue, and the paragraph
 * number. Whether a line still belongs to the open heading is settled before the line may open a
 * heading itself, so a new heading never lands inside the old one. Entry values are views into the
 * answer, which must outlive them.
 */
#include "fields/whois_entries.hpp"

#include <optional>

#include "text/ascii.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

// Keys are short: a longer text before a colon is a sentence.
constexpr size_t LONGEST_KEY = 60;

struct Split {
  std::string_view key;
  std::string_view value;
};

bool is_letter(char c) {
  // Bytes from 0x80 up count as letters so that keys in UTF-8 pass. Without the cast, a signed
  // char would never reach 0x80.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80;
}

bool plausible_key(std::string_view key) {
  if (key.empty() || key.size() > LONGEST_KEY) return false;
  bool letter = false;
  for (size_t i = 0; i < key.size(); ++i) {
    letter = letter || is_letter(key[i]);
    // "ns1.example.net 2001" before an IPv6 address is a value, not a key;
    // runs of dots lead to the value ("created.....: ").
    if (key[i] == '.' && i + 1 < key.size() && key[i + 1] != '.' && key[i + 1] != ' ') {
      return false;
    }
  }
  return letter;
}

// The key and value of a line, or none when it has no key.
std::optional<Split> split_key(std::string_view text) {
  if (starts_with(text, "[")) {
    const size_t close = text.find(']');
    // The bracket's position is the key's length plus one: in "[Domain Name] x" it is 12 for a key
    // of 11 characters.
    if (close == std::string_view::npos || close > LONGEST_KEY) return std::nullopt;
    return Split{text.substr(1, close - 1), trim(text.substr(close + 1))};
  }
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  // Only the first colon splits, so "created: 2001-01-01 10:00:00" keeps its whole time in the
  // value.
  const std::string_view key = trim(text.substr(0, colon));
  const std::string_view value = trim(text.substr(colon + 1));
  if (starts_with(text.substr(colon + 1), "//")) return std::nullopt;  // a URL
  if (!plausible_key(key)) return std::nullopt;
  return Split{key, value};
}

size_t indent_of(std::string_view raw) {
  size_t indent = 0;
  while (indent < raw.size() && (raw[indent] == ' ' || raw[indent] == '\t')) ++indent;
  return indent;
}

// The heading whose values are being read. The first value under it sets `members`, and later
// lines at the heading's own indent must be of that kind to belong.
struct Heading {
  std::string name;
  size_t indent = 0;
  bool open = false;
  bool flat = false;                          // its values may sit at its own indent
  bool stars = false;                         // "** Name:" headings last until the next one
  enum { None, Keyed, Bare } members = None;  // what the flat values are
};

}  // namespace

std::string normalize_key(std::string_view key) {
  std::string out;
  bool blank = false;
  for (const char c : trim(key)) {
    if (c == ' ' || c == '\t') {
      blank = true;
      continue;
    }
    // A run of blanks is written only once another character follows it, so "CREATED  ON" gives a
    // single blank between the words.
    if (blank && !out.empty()) out += ' ';
    blank = false;
    out += ascii_lower(c);
  }
  while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
  return out;
}

std::vector<WhoisEntry> whois_entries(std::string_view answer) {
  const std::vector<std::string_view> lines = split_lines(answer);
  std::vector<WhoisEntry> entries;
  Heading heading;
  // The last "Key: value" line, whose deeper-indented lines continue it.
  std::optional<WhoisEntry> continued;
  size_t continued_indent = 0;
  size_t block = 0;
  bool after_blank = true;

  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t line = i + 1;
    std::string_view text = trim(lines[i]);
    if (text.empty()) {
      // A flat heading that already has a value ends here, which keeps a footer at the same indent
      // out of it. One still without a value stays open, so a blank line may precede its first
      // value.
      if (heading.open && heading.flat && heading.members != Heading::None) heading.open = false;
      continued.reset();
      // Only the first blank line of a run starts a new block; `after_blank` begins true so that
      // leading blank lines do not count.
      if (!after_blank) ++block;
      after_blank = true;
      continue;
    }
    after_blank = false;
    // Comments are stored before any heading logic, so one between two values neither closes the
    // heading nor ends a continuation.
    if (starts_with(text, "%") || starts_with(text, "#") || starts_with(text, ">>>")) {
      entries.push_back({line, block, {}, {}, text, true});
      continue;
    }
    const size_t indent = indent_of(lines[i]);
    const bool stars = starts_with(text, "**");
    if (stars) {
      const size_t after = text.find_first_not_of('*');
      // A row of stars frames a banner.
      if (after == std::string_view::npos) continue;
      text = trim(text.substr(after));
    }
    const auto split = split_key(text);

    if (stars) {
      heading.open = false;
    } else if (heading.open) {
      const bool deeper = indent > heading.indent;
      const bool level = indent == heading.indent;
      // After "Name servers:" and a bare host, a line "Registrar: X" at the same indent is keyed
      // where bare values are expected, so it closes the heading.
      const bool member =
          deeper || heading.stars ||
          (level && heading.flat &&
           (heading.members == Heading::None ||
            (heading.members == Heading::Keyed) == (split && !split->value.empty())));
      if (!member) heading.open = false;
    }

    if (split && split->value.empty()) {
      heading = {normalize_key(split->key), indent, true, true, stars};
      // Without this, deeper lines under the new heading would be taken as further values of the
      // key before it.
      continued.reset();
      continue;
    }
    const std::string section = heading.open ? heading.name : std::string();
    if (split) {
      if (heading.open && heading.members == Heading::None) heading.members = Heading::Keyed;
      WhoisEntry entry{line, block, normalize_key(split->key), section, split->value};
      entries.push_back(entry);
      continued = std::move(entry);
      continued_indent = indent;
      continue;
    }
    // The indent is compared with that of the keyed line, not of the previous continuation, so
    // continuation lines may differ in depth.
    if (continued && indent > continued_indent) {
      entries.push_back({line, block, continued->key, continued->section, text});
      continue;
    }
    continued.reset();
    if (heading.open) {
      if (heading.members == Heading::None) heading.members = Heading::Bare;
      entries.push_back({line, block, {}, section, text});
      continue;
    }
    // A line without a colon over deeper-indented lines heads them.
    if (i + 1 < lines.size() && !trim(lines[i + 1]).empty() && indent_of(lines[i + 1]) > indent) {
      // Not flat: the next line at this indent or less closes the heading.
      heading = {normalize_key(text), indent, true, false, false};
      continue;
    }
    entries.push_back({line, block, {}, {}, text});
  }
  return entries;
}

}  // namespace regscope
