#include "text/output_safety.hpp"

#include <cstdint>
#include <cstdio>

#include "text/text.hpp"

namespace regscope {
namespace {

constexpr char ESC = '\x1b';
constexpr char BEL = '\x07';

// The sequences we write ourselves: how each starts and how it may end.
struct OwnSequence {
  const char* name;
  std::string_view opener;
  bool ends_with_bel;
  bool ends_with_st;  // ESC "\"
};

constexpr OwnSequence OSC8_LINK{"OSC 8 link", "\x1b]8;", true, true};
constexpr OwnSequence ITERM2_PICTURE{"iTerm2 picture", "\x1b]1337;File=", true, false};
constexpr OwnSequence KITTY_PICTURE{"Kitty picture", "\x1b_G", false, true};

std::string hex_byte(unsigned char byte) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "0x%02X", byte);
  return buffer;
}

std::string at(size_t offset) {
  return " at byte " + std::to_string(offset);
}

// Length of the SGR sequence at `i` (an ESC), or 0.
size_t sgr_length(std::string_view text, size_t i) {
  if (text.substr(i, 2) != "\x1b[") return 0;
  for (size_t j = i + 2; j < text.size(); ++j) {
    const char c = text[j];
    if (c == 'm') return j + 1 - i;
    if (!((c >= '0' && c <= '9') || c == ';' || c == ':')) return 0;
  }
  return 0;
}

bool is_c1(int32_t code_point) {
  return code_point >= 0x80 && code_point <= 0x9f;
}

// The violation a byte outside our sequences makes, if any; `i` moves past
// it (past the whole code point for valid UTF-8).
std::optional<std::string> check_text_byte(std::string_view text, size_t& i) {
  const size_t start = i;
  const auto byte = static_cast<unsigned char>(text[i]);
  if (byte >= 0x80) {
    const int32_t c = decode_code_point(text, i);
    if (c >= 0) {
      if (is_c1(c)) {
        return "C1 control U+00" + hex_byte(static_cast<unsigned char>(c)).substr(2) + at(start);
      }
      return std::nullopt;
    }
    i = start + 1;
    if (is_c1(byte)) return "C1 byte " + hex_byte(byte) + " outside UTF-8" + at(start);
    return std::nullopt;
  }
  ++i;
  if (byte == '\t' || byte == '\n') return std::nullopt;
  if (byte == '\r') {
    // Colours may close between the CR and the line end: they print nothing.
    size_t next = i;
    while (const size_t length = sgr_length(text, next)) next += length;
    if (next == text.size() || text[next] == '\n') return std::nullopt;
    return "carriage return not ending a line" + at(start);
  }
  if (byte == static_cast<unsigned char>(ESC)) return "ESC" + at(start);
  if (byte == static_cast<unsigned char>(BEL)) return "BEL" + at(start);
  if (byte < 0x20) return "control character " + hex_byte(byte) + at(start);
  if (byte == 0x7f) return "DEL" + at(start);
  return std::nullopt;
}

// Checks the body of one of our sequences from `i` (after its opener) to
// its end; `i` moves past the end.
std::optional<std::string> check_sequence_body(std::string_view text, size_t& i,
                                               const OwnSequence& sequence, size_t start) {
  while (i < text.size()) {
    if (sequence.ends_with_bel && text[i] == BEL) {
      ++i;
      return std::nullopt;
    }
    if (sequence.ends_with_st && text.substr(i, 2) == "\x1b\\") {
      i += 2;
      return std::nullopt;
    }
    const size_t here = i;
    if (auto violation = check_text_byte(text, i)) {
      return *violation + " inside the " + sequence.name + " starting" + at(start);
    }
    if (text[here] == '\t' || text[here] == '\n' || text[here] == '\r') {
      return "control character " + hex_byte(static_cast<unsigned char>(text[here])) +
             " inside the " + sequence.name + " starting" + at(start);
    }
  }
  return std::string("unterminated ") + sequence.name + at(start);
}

}  // namespace

std::optional<std::string> check_output_safety(std::string_view output) {
  size_t i = 0;
  while (i < output.size()) {
    if (output[i] != ESC) {
      if (auto violation = check_text_byte(output, i)) return violation;
      continue;
    }
    if (const size_t length = sgr_length(output, i)) {
      i += length;
      continue;
    }
    const OwnSequence* sequence = nullptr;
    for (const OwnSequence* own : {&OSC8_LINK, &ITERM2_PICTURE, &KITTY_PICTURE}) {
      if (output.substr(i, own->opener.size()) == own->opener) sequence = own;
    }
    if (sequence == nullptr) return "ESC" + at(i);
    const size_t start = i;
    i += sequence->opener.size();
    if (auto violation = check_sequence_body(output, i, *sequence, start)) return violation;
  }
  return std::nullopt;
}

}  // namespace regscope
