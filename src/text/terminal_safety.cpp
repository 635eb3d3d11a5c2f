#include "text/terminal_safety.hpp"

namespace regscope {
namespace {

// Length of the SGR sequence starting at `i` (at an ESC), or 0.
size_t sgr_length(std::string_view text, size_t i) {
  if (i + 1 >= text.size() || text[i + 1] != '[') return 0;
  for (size_t j = i + 2; j < text.size(); ++j) {
    const char c = text[j];
    if (c == 'm') return j + 1 - i;
    if (!((c >= '0' && c <= '9') || c == ';' || c == ':')) return 0;
  }
  return 0;
}

// A carriage return on its own sends the cursor back over the line, so the
// rest of the line can overprint what came before ("GOOD\rnetname: FORGED").
// Line ends stay: CR LF, and the bare CR at the very end of some answers.
bool keeps_carriage_return(std::string_view text, size_t i) {
  return i + 1 == text.size() || text[i + 1] == '\n';
}

}  // namespace

std::string neutralize_controls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == 0x1b) {
      if (const size_t length = sgr_length(text, i)) {
        out.append(text.substr(i, length));
        i += length - 1;
        continue;
      }
    }
    if (byte == '\t' || byte == '\n' || (byte == '\r' && keeps_carriage_return(text, i))) {
      out += static_cast<char>(byte);
    } else if (byte < 0x20) {
      out += '^';
      out += static_cast<char>(byte + 0x40);
    } else if (byte == 0x7f) {
      out += "^?";
    } else if (byte == 0xc2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
      // U+0080..U+009F encode as C2 80..C2 9F.
      out += "M-^";
      out += static_cast<char>(static_cast<unsigned char>(text[i + 1]) - 0x80 + 0x40);
      ++i;
    } else {
      out += static_cast<char>(byte);
    }
  }
  return out;
}

}  // namespace regscope
