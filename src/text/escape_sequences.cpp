#include "text/escape_sequences.hpp"

#include <cstring>

namespace regscope {
namespace {

// A C1 control lies this far above the C0 control it is named after.
constexpr char32_t C1_OFFSET = 0x80;

}  // namespace

size_t escape_sequence_end(std::string_view text, size_t i) {
  if (i + 1 >= text.size()) return text.size();
  if (text[i + 1] == '[') {
    if (const size_t length = sgr_at(text, i).length) return i + length;
    return sgr_parameters_end(text, i + CSI.size());
  }
  if (text[i + 1] == ']') {
    for (size_t j = i + 2; j < text.size(); ++j) {
      if (text[j] == '\a') return j + 1;
      if (text[j] == ESC && j + 1 < text.size() && text[j + 1] == '\\') return j + 2;
    }
    return text.size();
  }
  return i + 1;
}

bool may_hold_csi(std::string_view text) {
  // By its "[", which answers seldom hold and links never: memchr passes
  // over the rest quicker than anything here could.
  constexpr size_t MOST_BRACKETS = 64;
  size_t brackets = 0;
  for (size_t i = 1; i < text.size(); ++i) {
    const void* found = std::memchr(text.data() + i, '[', text.size() - i);
    if (found == nullptr) return false;
    i = static_cast<size_t>(static_cast<const char*>(found) - text.data());
    if (text[i - 1] == ESC || ++brackets == MOST_BRACKETS) return true;
  }
  return false;
}

void append_c1_caret_notation(std::string& out, char32_t code_point) {
  out += "M-";
  append_caret_notation(out, static_cast<unsigned char>(code_point - C1_OFFSET));
}

}  // namespace regscope
