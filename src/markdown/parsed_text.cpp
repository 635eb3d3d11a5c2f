/*
 * Passes parser output through neutralize_controls, then rewrites each carriage return still left
 * in caret notation; text without one is returned early, skipping the second copy.
 */
#include "markdown/parsed_text.hpp"

#include "text/escape_sequences.hpp"
#include "text/terminal_safety.hpp"

namespace regscope {

std::string neutralize_parsed(std::string_view parsed) {
  const std::string neutral = neutralize_controls(parsed);
  if (neutral.find('\r') == std::string::npos) return neutral;
  std::string out;
  out.reserve(neutral.size() + 8);
  for (const char c : neutral) {
    if (c == '\r') {
      append_caret_notation(out, '\r');
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace regscope
