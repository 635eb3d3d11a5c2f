#include "text/output_safety.hpp"

#include <cstdio>

#include "text/terminal_safety.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

constexpr char ESC = '\x1b';
constexpr char BEL = '\x07';

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Length of the character at `i` when it may stand inside one of our
// sequences (printable ASCII, and well-formed UTF-8 beyond it except C1
// controls), else 0.
size_t inert_length(std::string_view text, size_t i) {
  const auto byte = static_cast<unsigned char>(text[i]);
  if (byte < 0x80) return byte >= 0x20 && byte != 0x7f ? 1 : 0;
  size_t next = i;
  const int32_t c = decode_code_point(text, next);
  return c > 0x9f ? next - i : 0;
}

// Length of the string terminator at `i` (ESC "\", or BEL where `bel_ends`),
// or 0.
size_t terminator_length(std::string_view text, size_t i, bool bel_ends) {
  if (i < text.size() && text[i] == BEL && bel_ends) return 1;
  if (i + 1 < text.size() && text[i] == ESC && text[i + 1] == '\\') return 2;
  return 0;
}

// Each recogniser gets the text and the position of an ESC, and returns the
// length of its sequence there, or 0.

size_t sgr_length(std::string_view text, size_t i) {
  if (!starts_with(text.substr(i), "\x1b[")) return 0;
  for (size_t j = i + 2; j < text.size(); ++j) {
    if (text[j] == 'm') return j + 1 - i;
    if (!is_digit(text[j]) && text[j] != ';' && text[j] != ':') return 0;
  }
  return 0;
}

// A string of inert bytes from `start` up to a terminator; the length from
// `i` to the terminator's end, or 0.
size_t terminated_string_length(std::string_view text, size_t i, size_t start, bool bel_ends) {
  size_t j = start;
  while (j < text.size()) {
    if (const size_t end = terminator_length(text, j, bel_ends)) return j + end - i;
    const size_t length = inert_length(text, j);
    if (length == 0) return 0;
    j += length;
  }
  return 0;
}

size_t osc8_length(std::string_view text, size_t i) {
  constexpr std::string_view OPEN = "\x1b]8;";
  if (!starts_with(text.substr(i), OPEN)) return 0;
  // The parameters end at the next ";", the URI at the terminator.
  size_t j = i + OPEN.size();
  while (j < text.size() && text[j] != ';') {
    const size_t length = inert_length(text, j);
    if (length == 0) return 0;
    j += length;
  }
  if (j == text.size()) return 0;
  return terminated_string_length(text, i, j + 1, true);
}

size_t iterm_picture_length(std::string_view text, size_t i) {
  constexpr std::string_view OPEN = "\x1b]1337;File=";
  if (!starts_with(text.substr(i), OPEN)) return 0;
  return terminated_string_length(text, i, i + OPEN.size(), true);
}

size_t kitty_picture_length(std::string_view text, size_t i) {
  constexpr std::string_view OPEN = "\x1b_G";
  if (!starts_with(text.substr(i), OPEN)) return 0;
  return terminated_string_length(text, i, i + OPEN.size(), false);
}

using Recogniser = size_t (*)(std::string_view, size_t);
constexpr Recogniser OUR_SEQUENCES[] = {
    sgr_length,
    osc8_length,
    iterm_picture_length,
    kitty_picture_length,
};

size_t our_sequence_length(std::string_view text, size_t i) {
  for (const Recogniser recognise : OUR_SEQUENCES) {
    if (const size_t length = recognise(text, i)) return length;
  }
  return 0;
}

std::string at(const char* what, size_t i) {
  return std::string(what) + " at byte " + std::to_string(i);
}

std::string code_point_at(const char* what, unsigned code_point, size_t i) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", code_point);
  return std::string(what) + " " + hex + " at byte " + std::to_string(i);
}

std::string hex_byte_at(const char* what, unsigned char byte, size_t i) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", byte);
  return std::string(what) + " " + hex + " at byte " + std::to_string(i);
}

}  // namespace

std::optional<std::string> check_output_safety(std::string_view output) {
  for (size_t i = 0; i < output.size(); ++i) {
    const auto byte = static_cast<unsigned char>(output[i]);
    if (byte == 0x1b) {
      const size_t length = our_sequence_length(output, i);
      if (length == 0) return at("ESC", i);
      i += length - 1;
    } else if (byte == 0x07) {
      return at("BEL", i);
    } else if (byte == '\r') {
      // Colours between a CR and its line end print nothing: the colour
      // stage closes a line that ends in a bare CR after the CR.
      size_t next = i + 1;
      while (next < output.size() && output[next] == '\x1b') {
        const size_t length = sgr_length(output, next);
        if (length == 0) break;
        next += length;
      }
      const bool ends_line = next == output.size() || output[next] == '\n';
      if (!ends_line) return at("lone CR", i);
    } else if ((byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7f) {
      return code_point_at("control character", byte, i);
    } else if (byte >= 0x80) {
      size_t next = i;
      const int32_t c = decode_code_point(output, next);
      if (c < 0) return hex_byte_at("byte outside UTF-8", byte, i);
      if (c <= 0x9f) return code_point_at("C1 control", static_cast<unsigned>(c), i);
      if (is_spoofing_character(static_cast<char32_t>(c))) {
        return code_point_at("spoofing character", static_cast<unsigned>(c), i);
      }
      i = next - 1;
    }
  }
  return std::nullopt;
}

}  // namespace regscope
