#pragma once

// Field colouring of a plain WHOIS answer: each line is a comment, blank, a
// field ("key: value") or free text, and is coloured as such.

#include <string>
#include <string_view>
#include <vector>

#include "style/text_style.hpp"

namespace regscope {

// Line beginnings (exact, case-sensitive, untrimmed) that mark a comment.
extern const std::vector<std::string_view> COMMENT_PREFIXES;

// Free-text lines: the first row with a phrase that the lower-cased line
// contains gives the colour; a line with none of them is white.
struct FreeTextStyle {
  std::vector<std::string_view> phrases;
  TextStyle style;
};
extern const std::vector<FreeTextStyle> FREE_TEXT_STYLES;

class FieldLineColorizer;

// One line coloured, appended to `out`; field lines go through `fields`.
void append_colorized_line(std::string& out, std::string_view line, FieldLineColorizer& fields);

namespace testing_only {

// The answer coloured line by line, lines joined by "\n" without a final
// line feed. Only tests call it: the program colours each line through
// ResponseColorizer as it arrives.
std::string colorize_lines(std::string_view text);

}  // namespace testing_only

}  // namespace regscope
