/*
 * Runs the patterns as RE2 searches over the text until one hits; an empty answer matches none.
 */
#include "markdown/markdown_detection.hpp"

#include <algorithm>

#include "text/regex.hpp"

namespace regscope {

bool is_markdown(std::string_view text) {
  return std::any_of(
      MARKDOWN_PATTERNS.begin(), MARKDOWN_PATTERNS.end(),
      [text](const char* pattern) { return RE2::PartialMatch(text, constant_regex(pattern)); });
}

}  // namespace regscope
