/*
 * Folds, scans and parses text one byte at a time in ASCII terms, leaving bytes from 0x80 up
 * unchanged. The string case mappings and the substring search build on the single-character
 * functions of the header, and is_ascii on skip_ascii. Nothing is kept between calls.
 */
#include "text/ascii.hpp"

#include <cstdint>
#include <cstring>

namespace regscope {

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_upper(c);
  return out;
}

// Eight bytes at a time: most answers are ASCII from end to end.
size_t skip_ascii(std::string_view text, size_t from) {
  constexpr uint64_t HIGH_BITS = 0x8080808080808080;
  // `from` may equal text.size() but not pass it: the unsigned subtraction below would wrap.
  size_t i = from;
  while (text.size() - i >= sizeof(uint64_t)) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    // The loop after this one finds which of the eight bytes it was.
    if ((word & HIGH_BITS) != 0) break;
    i += sizeof word;
  }
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  return i;
}

bool is_ascii(std::string_view text) {
  return skip_ascii(text, 0) == text.size();
}

std::optional<uint64_t> parse_decimal(std::string_view text, size_t max_digits, uint64_t max) {
  // Twenty digits may already overflow.
  if (text.empty() || text.size() > std::min<size_t>(max_digits, 19) ||
      !std::all_of(text.begin(), text.end(), is_ascii_digit)) {
    return std::nullopt;
  }
  // At most 19 digits get here, and 9999999999999999999 fits in 64 bits, so the sum cannot wrap
  // before it is compared with `max`.
  uint64_t value = 0;
  for (const char c : text) value = value * 10 + static_cast<uint64_t>(c - '0');
  if (value > max) return std::nullopt;
  return value;
}

bool contains_ignoring_ascii_case(std::string_view text, std::string_view needle) {
  if (needle.size() > text.size()) return false;
  // Has to precede needle.front(), which is undefined on an empty view.
  if (needle.empty()) return true;
  // Most places differ in their first byte: only the others are compared.
  const char lower = ascii_lower(needle.front());
  const char upper = ascii_upper(needle.front());
  const std::string_view rest = needle.substr(1);
  for (size_t start = 0; start + needle.size() <= text.size(); ++start) {
    const char c = text[start];
    if ((c == lower || c == upper) &&
        equals_ignoring_ascii_case(text.substr(start + 1, rest.size()), rest)) {
      return true;
    }
  }
  return false;
}

}  // namespace regscope
