#pragma once

// Expected escape sequences, spelled out byte for byte so that a test never
// builds its expectation with the code under test. It stays apart from
// text/escape_sequences.hpp on purpose: an expectation made with the
// program's own CSI and SGR_RESET would move with them, and a wrong byte
// there would pass every test.

#include <string>
#include <string_view>

namespace regscope::test_support {

// `text` in the SGR colour `codes` ("1;96") and closed by the reset.
inline std::string paint(std::string_view codes, std::string_view text) {
  return "\x1b[" + std::string(codes) + "m" + std::string(text) + "\x1b[0m";
}

// `text` as an OSC 8 hyperlink to `url`.
inline std::string link(std::string_view url, std::string_view text) {
  return "\x1b]8;;" + std::string(url) + "\x1b\\" + std::string(text) + "\x1b]8;;\x1b\\";
}

// What a terminal shows of `text`: every CSI sequence (to its final byte)
// and every OSC string (to BEL or ESC "\") taken out.
inline std::string visible_text(std::string_view text) {
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\x1b' || i + 1 == text.size()) {
      shown += text[i];
    } else if (text[i + 1] == '[') {
      i += 2;
      while (i < text.size() && (text[i] < 0x40 || text[i] > 0x7e)) ++i;
    } else if (text[i + 1] == ']') {
      for (i += 2; i < text.size(); ++i) {
        if (text[i] == '\a') break;
        if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '\\') {
          ++i;
          break;
        }
      }
    } else {
      shown += text[i];
    }
  }
  return shown;
}

}  // namespace regscope::test_support
