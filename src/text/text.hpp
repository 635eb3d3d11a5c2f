#pragma once

// Text operations shared by every module. All texts are UTF-8.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "text/line_feeds.hpp"

namespace regscope {

// True for the code points with the Unicode White_Space property.
bool is_unicode_white_space(char32_t c);

namespace text_detail {

// The Unicode rules themselves, for a text that begins (ends) outside
// ASCII.
std::string_view trim_start_unicode(std::string_view text);
std::string_view trim_end_unicode(std::string_view text);

constexpr bool is_ascii_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace text_detail

// Removes leading and trailing Unicode white space. Most texts have only
// ASCII white space around them, if any: it is skipped here, and only a
// text that starts or ends outside ASCII goes on to the Unicode rules.
inline std::string_view trim_start(std::string_view text) {
  size_t begin = 0;
  // Values are often padded to a column with blanks: eight at a time.
  constexpr uint64_t EIGHT_BLANKS = 0x2020202020202020u;
  uint64_t word;
  while (begin + 8 <= text.size() &&
         (std::memcpy(&word, text.data() + begin, 8), word == EIGHT_BLANKS)) {
    begin += 8;
  }
  while (begin < text.size() && text_detail::is_ascii_space(text[begin])) ++begin;
  text.remove_prefix(begin);
  if (!text.empty() && static_cast<unsigned char>(text.front()) >= 0x80) {
    return text_detail::trim_start_unicode(text);
  }
  return text;
}
inline std::string_view trim_end(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && text_detail::is_ascii_space(text[end - 1])) --end;
  text = text.substr(0, end);
  if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0x80) {
    return text_detail::trim_end_unicode(text);
  }
  return text;
}
inline std::string_view trim(std::string_view text) {
  return trim_end(trim_start(text));
}

// Full Unicode case mappings (so "ß" upper-cases to "SS").
std::string to_lower(std::string_view text);
std::string to_upper(std::string_view text);

namespace testing_only {

// The same mappings made a piece of about `piece_size` bytes at a time, as
// the two above do for long texts. Only tests call them, to reach the seams
// between pieces with short texts.
std::string to_lower_in_pieces(std::string_view text, size_t piece_size);
std::string to_upper_in_pieces(std::string_view text, size_t piece_size);

}  // namespace testing_only

// Splits at "\n"; a "\r" right before the "\n" belongs to the line end, and a
// final "\n" does not make an empty last line. An empty text has no lines.
std::vector<std::string_view> split_lines(std::string_view text);

// Calls `visit` with each line that split_lines would give, in order,
// without building the list.
template <typename Visit>
void for_each_line(std::string_view text, Visit&& visit) {
  LineFeeds line_feeds(text);
  size_t start = 0;
  while (start < text.size()) {
    const size_t newline = line_feeds.find(start);
    if (newline == std::string_view::npos) {
      visit(text.substr(start));
      return;
    }
    size_t end = newline;
    if (end > start && text[end - 1] == '\r') --end;
    visit(text.substr(start, end - start));
    start = newline + 1;
  }
}

// Splits at runs of Unicode white space, dropping empty pieces.
std::vector<std::string_view> split_whitespace(std::string_view text);

// Joins pieces with a separator.
std::string join(const std::vector<std::string>& pieces, std::string_view separator);

// The code point that starts at byte `i` (which must be inside the text),
// moving `i` past it. An ill-formed sequence gives a negative value and
// moves `i` past its longest ill-formed start (at least one byte).
int32_t decode_code_point(std::string_view text, size_t& i);

// Well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool is_valid_utf8(std::string_view text);

inline bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}
inline bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}
inline bool contains(std::string_view text, std::string_view needle) {
  return text.find(needle) != std::string_view::npos;
}

}  // namespace regscope
