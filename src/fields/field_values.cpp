/*
 * Reads one registry value at a time into text, a name, a flag, a range or a list, and gives
 * nothing for what does not qualify. The name readers build on each other: domain_value cleans and
 * checks, host_value narrows its result, and host_values applies host_value to the words or comma
 * pieces of a line. Address ranges written as prefixes pass through prefix_value, which completes
 * a shortened IPv4 address before parsing. No state is kept between calls, but the views from
 * comma_pieces point into the caller's value, which must outlive them.
 */
#include "fields/field_values.hpp"

#include <algorithm>

#include "text/ascii.hpp"
#include "text/idna.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

constexpr size_t MAX_NAME_BYTES = 253;

bool is_address(const std::string& text) {
  return parse_address(text).has_value();
}

std::string first_word(std::string_view value) {
  const auto words = split_whitespace(value);
  return words.empty() ? std::string() : std::string(words.front());
}

// "PREFIX/LENGTH", LACNIC's shortened "200.44.32/19" (200.44.32.0/19)
// included.
std::optional<NumberRange> prefix_value(std::string_view text) {
  const size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  std::string address(trim(text.substr(0, slash)));
  if (address.find(':') == std::string::npos) {
    size_t dots = std::count(address.begin(), address.end(), '.');
    for (; dots < 3 && !address.empty(); ++dots) address += ".0";
  }
  return parse_address_range(address + "/" + std::string(trim(text.substr(slash + 1))));
}

// Whether a lower-case value is PLACEHOLDER_VALUES' or nothing but
// punctuation.
bool is_placeholder(std::string_view lower) {
  // The dot is stripped but the hyphen is not: "N/A." is compared as "n/a", while "-" and "--"
  // need entries of their own in the table.
  constexpr std::string_view AROUND = "()[]<>.,;:!'\"* ";
  while (!lower.empty() && AROUND.find(lower.front()) != lower.npos) lower.remove_prefix(1);
  while (!lower.empty() && AROUND.find(lower.back()) != lower.npos) lower.remove_suffix(1);
  if (lower.empty()) return true;
  for (const std::string_view placeholder : PLACEHOLDER_VALUES) {
    if (lower == placeholder) return true;
  }
  return false;
}

}  // namespace

// One piece more than there are commas, blanks kept: "a,,b" gives "a", "" and "b", and an empty
// value gives one empty piece. Callers must trim the pieces and expect empty ones.
std::vector<std::string_view> comma_pieces(std::string_view value) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (true) {
    const size_t comma = value.find(',', start);
    if (comma == std::string_view::npos) {
      pieces.push_back(value.substr(start));
      return pieces;
    }
    pieces.push_back(value.substr(start, comma - start));
    start = comma + 1;
  }
}

std::optional<std::string> text_value(std::string_view value) {
  const std::string_view trimmed = trim(value);
  if (trimmed.empty()) return std::nullopt;
  const std::string lower = ascii_lower(trimmed);
  if (starts_with(lower, "http://") || starts_with(lower, "https://")) return std::nullopt;
  for (const std::string_view phrase : WITHHELD_PHRASES) {
    // A withheld phrase counts anywhere in the value, a placeholder only as the whole of it:
    // "Hidden Valley Ltd" is kept although "hidden" is a placeholder.
    if (contains(lower, phrase)) return std::nullopt;
  }
  if (is_placeholder(lower)) return std::nullopt;
  return std::string(trimmed);
}

std::optional<std::string> domain_value(std::string_view value) {
  std::string name = first_word(value);
  while (!name.empty() && (name.back() == '.' || name.back() == ',')) name.pop_back();
  if (name.empty() || name.size() > MAX_NAME_BYTES) return std::nullopt;
  // Converted before the letter check below, which passes nothing but ASCII: "bücher.example"
  // becomes "xn--bcher-kva.example".
  if (!is_ascii(name)) {
    auto ascii = to_ascii_domain(name);
    if (!ascii) return std::nullopt;
    name = std::move(ascii).value();
  }
  name = ascii_lower(name);
  for (const char c : name) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
    if (!allowed) return std::nullopt;
  }
  // Final dots are already gone, so these two tests are enough to refuse an empty label.
  if (starts_with(name, ".") || contains(name, "..")) return std::nullopt;
  return name;
}

std::optional<std::string> host_value(std::string_view value) {
  auto name = domain_value(value);
  if (!name || name->find('.') == std::string::npos || is_address(*name)) return std::nullopt;
  // "not.defined." stands for no server.
  std::string words = *name;
  // "not.defined" becomes "not defined", the form in which the placeholder table holds it.
  std::replace(words.begin(), words.end(), '.', ' ');
  if (is_placeholder(words)) return std::nullopt;
  return name;
}

std::vector<std::string> host_values(std::string_view value) {
  std::vector<std::string> hosts;
  const auto words = split_whitespace(value);
  // "example.pt NS ns4.example.com.", "example.pt. 86400 IN NS ns1.example.net."
  for (size_t i = 0; i + 1 < words.size() && i < 5; ++i) {
    // In "example.pt. 86400 IN NS ns1.example.net." the NS is at index 3 and the host at 4; the
    // loop's bound guarantees a word after it. The return comes even when that word is no host, so
    // that the owner name in front is not taken for a server.
    if (words[i].size() == 2 && equals_ignoring_ascii_case(words[i], "ns")) {
      if (auto host = host_value(words[i + 1])) hosts.push_back(std::move(*host));
      return hosts;
    }
  }
  if (value.find(',') != std::string_view::npos) {
    for (const std::string_view piece : comma_pieces(value)) {
      // A piece that is no host is dropped and the others stay, unlike the row of words below,
      // which counts as a whole or not at all.
      if (auto host = host_value(piece)) hosts.push_back(std::move(*host));
    }
    return hosts;
  }
  // Several hosts in a row, and nothing else: each is one.
  if (words.size() > 1) {
    hosts = every_piece(words, host_value);
    if (!hosts.empty()) return hosts;
  }
  if (auto host = host_value(value)) hosts.push_back(std::move(*host));
  return hosts;
}

std::optional<bool> dnssec_value(std::string_view value) {
  const std::string lower = ascii_lower(trim(value));
  static constexpr std::string_view UNSIGNED[] = {"unsigned", "no",         "inactive",
                                                  "false",    "not signed", "unsigned delegation"};
  static constexpr std::string_view SIGNED[] = {
      "signeddelegation", "signed delegation", "signed", "yes", "active", "true"};
  // Compared whole, because a search within the value would find "signed" in "unsigned".
  for (const auto word : UNSIGNED) {
    if (lower == word) return false;
  }
  for (const auto word : SIGNED) {
    if (lower == word) return true;
  }
  return std::nullopt;
}

std::optional<std::string> email_value(std::string_view value) {
  for (std::string_view word : split_whitespace(value)) {
    while (!word.empty() &&
           std::string_view("'\"<(,;").find(word.front()) != std::string_view::npos) {
      word.remove_prefix(1);
    }
    while (!word.empty() &&
           std::string_view("'\">),;.").find(word.back()) != std::string_view::npos) {
      word.remove_suffix(1);
    }
    const size_t at = word.find('@');
    // Asks for exactly one "@", something before it and a dot after it: "abuse@localhost" is
    // passed over and the next word tried.
    if (at == std::string_view::npos || at == 0 || word.find('.', at) == std::string_view::npos ||
        word.find('@', at + 1) != std::string_view::npos) {
      continue;
    }
    return std::string(word);
  }
  return std::nullopt;
}

std::optional<std::string> phone_value(std::string_view value) {
  const std::string_view trimmed = trim(value);
  size_t digits = 0;
  for (const char c : trimmed) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (std::string_view("+.-() xXext").find(c) == std::string_view::npos) {
      return std::nullopt;
    }
  }
  // Refuses leftovers such as "x123"; "+1.2083895740" has eleven digits.
  if (digits < 5) return std::nullopt;
  return std::string(trimmed);
}

std::optional<NumberRange> address_range_value(std::string_view value) {
  const std::string_view trimmed = trim(value);
  // Without a spaced hyphen only the first word is read, so remarks after a prefix do no harm, and
  // an address without a slash gives nothing.
  if (contains(trimmed, " - ")) return parse_address_range(trimmed);
  return prefix_value(first_word(trimmed));
}

std::optional<std::string> cidr_value(std::string_view value) {
  const std::string_view trimmed = trim(value);
  if (contains(trimmed, " - ")) return std::nullopt;
  const auto prefix = prefix_value(first_word(trimmed));
  if (!prefix) return std::nullopt;
  return prefix->describe();
}

std::vector<std::string> cidr_values(std::string_view value) {
  std::vector<std::string> prefixes;
  for (const std::string_view piece : comma_pieces(value)) {
    // A "START - END" value has no slash and so gives an empty list; pieces that are no prefix are
    // dropped.
    if (const auto prefix = prefix_value(trim(piece))) prefixes.push_back(prefix->describe());
  }
  return prefixes;
}

std::optional<NumberRange> as_range_value(std::string_view value) {
  const std::string_view trimmed = trim(value);
  // No blanks are needed around the hyphen here, unlike in an address range.
  if (contains(trimmed, "-")) return parse_as_range(trimmed);
  // A single number may have words after it.
  return parse_as_range(first_word(trimmed));
}

}  // namespace regscope
