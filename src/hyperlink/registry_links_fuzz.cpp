// Registry links in any answer, as the pipeline hands it over (controls
// already made visible): the links are well formed, without them the text
// reads as before, and the one walk through the lines links as cutting
// the sections first and applying their patterns in turn does.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "hyperlink/registry_links.hpp"
#include "text/output_safety.hpp"
#include "text/terminal_safety.hpp"
#include "text/text.hpp"

using namespace regscope;

namespace {

// The text with every OSC 8 sequence taken out (each ends with ESC "\").
std::string without_links(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (text.substr(i, 4) == "\x1b]8;") {
      const size_t end = text.find("\x1b\\", i);
      if (end == std::string_view::npos) std::abort();
      i = end + 2;
      continue;
    }
    out += text[i++];
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string answer(reinterpret_cast<const char*>(data), size);
  if (!is_valid_utf8(answer)) return 0;
  const std::string neutral = neutralize_controls(answer);
  const std::string linked = insert_registry_links(neutral);
  if (linked != testing_only::insert_registry_links_section_by_section(neutral)) std::abort();
  if (linked == neutral) return 0;
  if (check_output_safety(linked)) std::abort();
  // Linked answers end every line in one "\n".
  std::string lines;
  for (const std::string_view line : split_lines(neutral)) {
    lines += line;
    lines += '\n';
  }
  if (without_links(linked) != lines) std::abort();
  return 0;
}
