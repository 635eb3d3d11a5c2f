#include "fields/whois_entries.hpp"

#include <algorithm>
#include <optional>

#include "fields/registry_date.hpp"
#include "text/ascii.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

// Keys are short: a longer text before a colon is a sentence.
constexpr size_t LONGEST_KEY = 60;
// The full-width colon of Chinese and Japanese labels.
constexpr std::string_view WIDE_COLON = "\xef\xbc\x9a";

// Keys that head nothing: "IP...:" with no address is an empty field, and
// the keyed lines after it are not its.
constexpr std::string_view EMPTY_FIELD_KEYS[] = {"ip",        "ip address",   "ipv4",
                                                 "ipv6",      "ipv4 address", "ipv6 address",
                                                 "addresses", "ip addresses"};
// A paragraph's title ("Owner Contact", "dns servers" over keyed lines) is
// a few words of letters.
constexpr size_t MOST_TITLE_WORDS = 4;

struct Split {
  std::string_view key;
  std::string_view value;
};

bool is_letter(char c) {
  return is_ascii_letter(c) || static_cast<unsigned char>(c) >= 0x80;
}

bool plausible_key(std::string_view key) {
  if (key.empty() || key.size() > LONGEST_KEY) return false;
  bool letter = false;
  size_t digits = 0;
  for (size_t i = 0; i < key.size(); ++i) {
    letter = letter || is_letter(key[i]);
    // "Record expires on 2025-11-08 23:59:59": a date and a time's hour
    // before the colon make a sentence, not a key.
    digits = is_ascii_digit(key[i]) ? digits + 1 : 0;
    if (digits == 4) return false;
    // "ns1.example.net 2001" before an IPv6 address is a value, not a key;
    // runs of dots lead to the value ("created.....: ").
    if (key[i] == '.' && i + 1 < key.size() && key[i + 1] != '.' && key[i + 1] != ' ') {
      return false;
    }
  }
  return letter;
}

// A line of marks that frames or underlines ("-----", "=====", YAML's "---"
// and "..."): no value.
bool is_rule(std::string_view text) {
  if (text.size() < 3) return false;
  for (const char c : text) {
    if (std::string_view("-=*_~+. ").find(c) == std::string_view::npos) return false;
  }
  return true;
}

// A value without the quotes YAML-style answers put around it, or the dots
// that lead to it. A YAML tag
// alone ("!Registrar") names a type, not a value: the line heads what
// follows.
std::string_view clean_value(std::string_view value) {
  value = trim(value);
  // "Expiration:..........2025-01-01": the leader after the colon.
  if (starts_with(value, "..")) {
    const size_t after = value.find_first_not_of('.');
    value = after == std::string_view::npos ? std::string_view() : trim(value.substr(after));
  }
  if (value.size() > 1 && value[0] == '!' && is_ascii_letter(value[1]) &&
      value.find(' ') == std::string_view::npos) {
    return {};
  }
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = trim(value.substr(1, value.size() - 2));
  }
  return value;
}

// The key and value of a line, or none when it has no key.
std::optional<Split> split_key(std::string_view text) {
  // "a. [Domain Name]": JPRS letters its lines.
  if (text.size() > 3 && is_ascii_letter(text[0]) && text[1] == '.') {
    const std::string_view rest = trim(text.substr(2));
    if (starts_with(rest, "[")) text = rest;
  }
  if (starts_with(text, "[")) {
    const size_t close = text.find(']');
    if (close == std::string_view::npos || close > LONGEST_KEY) return std::nullopt;
    return Split{trim(text.substr(1, close - 1)), clean_value(text.substr(close + 1))};
  }
  size_t colon = text.find(':');
  size_t after = colon + 1;
  if (const size_t wide = text.find(WIDE_COLON); wide < colon) {
    colon = wide;
    after = wide + WIDE_COLON.size();
  }
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view key = trim(text.substr(0, colon));
  if (starts_with(text.substr(after), "//")) return std::nullopt;  // a URL
  if (!plausible_key(key)) return std::nullopt;
  return Split{key, clean_value(text.substr(after))};
}

// "Registrar<TAB>Example Ltd", "Expires    on   2025-01-01", "Expiry
// Date.... 2025-01-01": the key may end at any tab, run of three blanks or
// more (prose has runs of two) or blank after a leader of dots; the first
// few such places.
constexpr size_t MOST_LOOSE_SPLITS = 3;
constexpr size_t FEWEST_LOOSE_BLANKS = 3;

std::vector<Split> loose_splits(std::string_view text) {
  std::vector<Split> splits;
  for (size_t i = 0; i < text.size() && splits.size() < MOST_LOOSE_SPLITS; ++i) {
    if (text[i] != '\t' && text[i] != ' ') continue;
    size_t end = i;
    bool tab = false;
    while (end < text.size() && (text[end] == ' ' || text[end] == '\t')) tab |= text[end++] == '\t';
    const std::string_view key = trim(text.substr(0, i));
    // "Creation Date........ 1999-03-19": a leader of dots sets the key apart.
    const bool apart = tab || end - i >= FEWEST_LOOSE_BLANKS || ends_with(key, "..");
    const std::string_view value = clean_value(text.substr(end));
    i = end - 1;
    if (!apart || value.empty() || !plausible_key(key)) continue;
    // Prose puts two blanks after a sentence ("...the registrar.  Users
    // may..."); a leader of dots is no sentence's end.
    if (ends_with(key, ".") && !ends_with(key, "..")) break;
    if (key.find_first_of(",;") != std::string_view::npos) break;
    splits.push_back({key, value});
  }
  return splits;
}

// A line of a few words of letters only, as a paragraph's title.
bool is_title(std::string_view text) {
  size_t words = 0;
  bool in_word = false;
  for (const char c : text) {
    if (c == ' ') {
      in_word = false;
      continue;
    }
    if (!is_letter(c)) return false;
    if (!in_word) ++words;
    in_word = true;
  }
  return words > 0 && words <= MOST_TITLE_WORDS;
}

bool is_empty_field_key(const std::string& key) {
  return std::find(std::begin(EMPTY_FIELD_KEYS), std::end(EMPTY_FIELD_KEYS), key) !=
         std::end(EMPTY_FIELD_KEYS);
}

size_t indent_of(std::string_view raw) {
  size_t indent = 0;
  while (indent < raw.size() && (raw[indent] == ' ' || raw[indent] == '\t')) ++indent;
  return indent;
}

struct Heading {
  std::string name;
  std::string other;
  size_t indent = 0;
  bool open = false;
  bool flat = false;                          // its values may sit at its own indent
  bool stars = false;                         // "** Name:" headings last until the next one
  bool deep = false;                          // its values so far sit deeper than it
  size_t bare_values = 0;                     // the bare values under it so far
  enum { None, Keyed, Bare } members = None;  // what the flat values are
};

void strip_end(std::string& text) {
  while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
}

}  // namespace

std::string normalize_key(std::string_view key, std::string* other, std::string* date_format) {
  key = trim(key);
  while (!key.empty() && (key.back() == '.' || key.back() == ' ')) key.remove_suffix(1);
  if (other && !key.empty() && key.back() == ')') {
    const size_t open = key.rfind('(');
    if (open != std::string_view::npos && open > 0) {
      const std::string note = ascii_lower(trim(key.substr(open + 1, key.size() - open - 2)));
      key = key.substr(0, open);
      if (!names_date_format(note)) {
        *other = normalize_key(note);
      } else if (date_format) {
        *date_format = note;
      }
    }
  }
  if (other) {
    if (const size_t slash = key.find(" / "); slash != std::string_view::npos && slash > 0) {
      if (other->empty()) *other = normalize_key(key.substr(slash + 3));
      key = key.substr(0, slash);
    }
  }
  std::string out;
  bool blank = false;
  for (char c : trim(key)) {
    if (c == '_' || c == '-') c = ' ';
    if (c == ' ' || c == '\t') {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out += ' ';
    blank = false;
    out += ascii_lower(c);
  }
  strip_end(out);
  // "Name Server 2", "nserver2": the index of a numbered key.
  size_t digits = out.size();
  while (digits > 0 && is_ascii_digit(out[digits - 1])) --digits;
  if (digits > 0 && digits < out.size()) {
    out.resize(digits);
    strip_end(out);
  }
  return out;
}

std::vector<WhoisEntry> whois_entries(std::string_view answer) {
  const std::vector<std::string_view> lines = split_lines(answer);
  std::vector<WhoisEntry> entries;
  entries.reserve(lines.size());
  Heading heading;
  // The last "Key: value" line, whose deeper-indented lines continue it.
  size_t continued = 0;  // its index in `entries`
  bool continuing = false;
  size_t continued_indent = 0;
  size_t block = 0;
  bool after_blank = true;
  auto bare = [&](size_t line, std::string_view text, const std::string& section,
                  const std::string& section_other) {
    WhoisEntry entry;
    if (!section.empty()) entry.rank_in_section = heading.bare_values++;
    entry.line = line;
    entry.block = block;
    entry.section = section;
    entry.section_other = section_other;
    entry.value = clean_value(text);
    for (const Split& loose : loose_splits(text)) {
      entry.loose.emplace_back(normalize_key(loose.key), loose.value);
    }
    entries.push_back(std::move(entry));
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t line = i + 1;
    std::string_view text = trim(lines[i]);
    if (text.empty()) {
      if (heading.open && heading.flat && heading.members != Heading::None) heading.open = false;
      continuing = false;
      if (!after_blank) ++block;
      after_blank = true;
      continue;
    }
    const bool opens_paragraph = after_blank;
    after_blank = false;
    if (starts_with(text, "%") || starts_with(text, "#") || starts_with(text, ">>>")) {
      // A comment ends a heading: "[whois.example.net]" then a banner heads
      // nothing.
      heading.open = false;
      WhoisEntry entry;
      entry.line = line;
      entry.block = block;
      entry.value = text;
      entry.comment = true;
      entries.push_back(std::move(entry));
      continue;
    }
    if (is_rule(text)) continue;
    const size_t indent = indent_of(lines[i]);
    const bool stars = starts_with(text, "**");
    if (stars) {
      const size_t after = text.find_first_not_of('*');
      // A row of stars frames a banner.
      if (after == std::string_view::npos) continue;
      text = trim(text.substr(after));
    }
    // A YAML list item ("- ns1.example.net") is a bare value.
    const bool item = text.size() > 2 && text[0] == '-' && text[1] == ' ';
    if (item) text = trim(text.substr(2));
    const auto split = item ? std::nullopt : split_key(text);
    if (split && split->value.empty() && is_empty_field_key(normalize_key(split->key))) {
      continuing = false;
      continue;
    }
    if (stars) {
      heading.open = false;
    } else if (heading.open) {
      const bool deeper = indent > heading.indent;
      const bool level = indent == heading.indent;
      // Values at the heading's own indent belong to it unless earlier
      // ones sat deeper, and only while they are of one kind, keyed or
      // bare.
      const bool member =
          deeper || heading.stars ||
          (level && heading.flat && !heading.deep &&
           (heading.members == Heading::None ||
            (heading.members == Heading::Keyed) == (split && !split->value.empty())));
      if (!member) heading.open = false;
      if (member && deeper) heading.deep = true;
    }
    if (split && split->value.empty()) {
      heading = {};
      heading.name = normalize_key(split->key, &heading.other);
      heading.indent = indent;
      heading.open = heading.flat = true;
      heading.stars = stars;
      continuing = false;
      continue;
    }
    const std::string no_section;
    const std::string& section = heading.open ? heading.name : no_section;
    const std::string& section_other = heading.open ? heading.other : no_section;
    if (split) {
      if (heading.open && heading.members == Heading::None) heading.members = Heading::Keyed;
      WhoisEntry entry;
      entry.line = line;
      entry.block = block;
      entry.section = section;
      entry.section_other = section_other;
      entry.value = split->value;
      entry.key = normalize_key(split->key, &entry.key_other, &entry.date_format);
      entries.push_back(std::move(entry));
      continued = entries.size() - 1;
      continuing = true;
      continued_indent = indent;
      continue;
    }
    if (continuing && indent > continued_indent) {
      WhoisEntry entry = entries[continued];
      entry.line = line;
      entry.value = clean_value(text);
      entries.push_back(std::move(entry));
      continue;
    }
    continuing = false;
    if (heading.open) {
      if (heading.members == Heading::None) heading.members = Heading::Bare;
      bare(line, text, section, section_other);
      continue;
    }
    // A line without a colon over deeper-indented lines heads them; a
    // paragraph's title, the keyed lines after it at its indent.
    if (i + 1 < lines.size() && !trim(lines[i + 1]).empty()) {
      const size_t next_indent = indent_of(lines[i + 1]);
      const bool titled = opens_paragraph && next_indent == indent && is_title(text) &&
                          split_key(trim(lines[i + 1])).has_value();
      if (next_indent > indent || titled) {
        heading = {};
        heading.name = normalize_key(text, &heading.other);
        heading.indent = indent;
        heading.open = true;
        heading.flat = titled;
        continue;
      }
    }
    bare(line, text, no_section, no_section);
  }
  return entries;
}

}  // namespace regscope
