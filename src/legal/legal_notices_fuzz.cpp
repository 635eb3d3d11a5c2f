// Hiding the legal notices of any answer, as the pipeline hands it over
// (controls already made visible), then colouring it: what stays is the
// answer's own lines in their order, the colours it leaves set are the
// answer's, and the output is safe.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "colorize/colorize_response.hpp"
#include "legal/legal_notices.hpp"
#include "style/color_switch.hpp"
#include "text/escape_sequences.hpp"
#include "text/output_safety.hpp"
#include "text/sgr_state.hpp"
#include "text/terminal_safety.hpp"
#include "text/text.hpp"

using namespace regscope;

namespace {

// The lines as shown: without their SGR sequences.
std::vector<std::string> shown_lines(std::string_view text) {
  std::vector<std::string> lines;
  for (const std::string_view line : split_lines(text)) {
    std::string shown;
    for (size_t i = 0; i < line.size();) {
      const size_t length = sgr_at(line, i).length;
      if (length != 0) {
        i += length;
      } else {
        shown += line[i++];
      }
    }
    lines.push_back(std::move(shown));
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string answer(reinterpret_cast<const char*>(data), size);
  if (!is_valid_utf8(answer)) return 0;
  const std::string neutral = neutralize_controls(answer);
  std::string kept = neutral;
  const HiddenNotices hidden = hide_legal_notices(kept);
  if (kept.size() > neutral.size()) std::abort();
  if ((hidden.lines == 0) != (kept == neutral)) std::abort();

  // Every line that stays is a line of the answer, in its order; the
  // colours of notices at the very end may follow the last of them.
  std::string_view lines = kept;
  const size_t last_line = lines.rfind('\n', lines.empty() ? 0 : lines.size() - 1);
  if (hidden.lines > 0) {
    // With every line hidden, those colours are all that is left.
    const size_t rest_at = last_line == std::string_view::npos ? 0 : last_line + 1;
    const std::string_view rest = lines.substr(rest_at);
    if (!rest.empty() && shown_lines(rest) == std::vector<std::string>{""}) {
      lines = lines.substr(0, rest_at);
    }
  }
  const auto before = shown_lines(neutral);
  const auto after = shown_lines(lines);
  size_t next = 0;
  for (const std::string& line : after) {
    while (next < before.size() && before[next] != line) ++next;
    if (next == before.size()) std::abort();
    ++next;
  }
  if (before.size() - after.size() != hidden.lines) std::abort();
  if (leaves_attributes_set(kept) != leaves_attributes_set(neutral)) std::abort();

  const ScopedStyleSettings colour({true, false});
  if (check_output_safety(colorize_response(kept, ColorScheme::Default))) std::abort();
  return 0;
}
