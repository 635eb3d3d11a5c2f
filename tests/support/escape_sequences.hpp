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

}  // namespace regscope::test_support
