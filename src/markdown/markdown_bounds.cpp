#include "markdown/markdown_bounds.hpp"

#include <algorithm>

namespace regscope {
namespace {

// Columns a character at the start of a line can take of the nesting that
// follows it: quote and list markers, the digits and delimiter of ordered
// list markers, and indentation (a tab reaches the next multiple of four).
// Counting every such character over-estimates the depth, never
// under-estimates it: each level needs at least one.
uint64_t prefix_weight(char c) {
  switch (c) {
    case '\t':
      return 4;
    case ' ':
    case '>':
    case '-':
    case '+':
    case '*':
    case '.':
    case ')':
      return 1;
    default:
      return c >= '0' && c <= '9' ? 1 : 0;
  }
}

}  // namespace

std::optional<std::string_view> markdown_refusal(std::string_view markdown) {
  if (markdown.size() > MAX_MARKDOWN_BYTES) return "larger than 1 MiB";

  uint64_t image_openers = 0;
  uint64_t closing_brackets = 0;
  uint64_t lines = 1;
  uint64_t deepest_prefix = 0;
  uint64_t prefix = 0;
  bool in_prefix = true;  // only markers and indentation so far on this line
  char previous = '\n';
  for (const char c : markdown) {
    if (c == '\n') {
      ++lines;
      prefix = 0;
      in_prefix = true;
    } else if (in_prefix) {
      const uint64_t weight = prefix_weight(c);
      if (weight == 0) {
        // A line of markers and blanks alone opens nothing that stays open
        // deeper than the next line that has text; only lines with text
        // count.
        in_prefix = false;
        deepest_prefix = std::max(deepest_prefix, prefix);
      } else {
        prefix += weight;
      }
    }
    if (c == '[' && previous == '!') ++image_openers;
    if (c == ']') ++closing_brackets;
    previous = c;
  }
  if (image_openers * closing_brackets > MAX_IMAGE_BRACKET_WORK) return "too many image brackets";
  if (deepest_prefix * lines > MAX_NESTING_WORK) return "nested too deeply";
  return std::nullopt;
}

}  // namespace regscope
