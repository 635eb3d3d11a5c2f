#pragma once

// Byte-wise ASCII tests and case mapping, for keywords, names and headers
// that are compared in ASCII whatever else the text holds, and as the quick
// road of the Unicode case mappings when a text is plain ASCII.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace regscope {

constexpr bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}

constexpr bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The text with its ASCII letters in lower (upper) case; every other byte
// as it is.
std::string ascii_lower(std::string_view text);
std::string ascii_upper(std::string_view text);

// The end of the run of ASCII bytes that starts at `from`.
size_t skip_ascii(std::string_view text, size_t from);

bool is_ascii(std::string_view text);

// A number of ASCII decimal digits only (no sign, no blank), at most
// `max_digits` of them, whose value is at most `max`; none otherwise.
std::optional<uint64_t> parse_decimal(std::string_view text, size_t max_digits, uint64_t max);

// Whether `needle` stands in `text`, the case of ASCII letters aside.
bool contains_ignoring_ascii_case(std::string_view text, std::string_view needle);

// Equal but for the case of ASCII letters, as host names compare.
constexpr bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

}  // namespace regscope
