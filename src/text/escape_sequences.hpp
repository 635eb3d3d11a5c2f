#pragma once

// The escape sequences the program reads and writes, known in one place.
//
// Answers may colour themselves with SGR sequences (Select Graphic
// Rendition, ECMA-48): ESC "[", parameters made of digits, ";" and ":" (the
// ITU T.416 form, "\e[4:3m" or "\e[38:2::0:0:0m"), and a final "m". They are
// the one kind of escape an answer keeps; every other control is shown in
// caret notation, as `cat -v` writes it.
//
// The safety oracle (output_safety.hpp) keeps its own recogniser on purpose:
// it checks what this one lets through.

#include <cstddef>
#include <string>
#include <string_view>

namespace regscope {

inline constexpr char ESC = '\x1b';

// The Control Sequence Introducer that every SGR sequence starts with.
inline constexpr std::string_view CSI = "\x1b[";

// Ends every colour and attribute that earlier sequences set.
inline constexpr std::string_view SGR_RESET = "\x1b[0m";

constexpr bool is_sgr_parameter(char c) {
  return (c >= '0' && c <= '9') || c == ';' || c == ':';
}

// The index of the first byte from `start` on that cannot stand among SGR
// parameters, or the text's size.
constexpr size_t sgr_parameters_end(std::string_view text, size_t start) {
  while (start < text.size() && is_sgr_parameter(text[start])) ++start;
  return start;
}

struct SgrSequence {
  std::string_view parameters;  // between CSI and "m"
  size_t length = 0;            // from the ESC to the "m", both included
};

// The SGR sequence that starts at `i`, or one of length 0 when none does
// there, also when the text ends before its "m". Inline: the neutraliser
// asks at every ESC of an answer.
constexpr SgrSequence sgr_at(std::string_view text, size_t i) {
  if (i + 1 >= text.size() || text[i] != ESC || text[i + 1] != '[') return {};
  const size_t end = sgr_parameters_end(text, i + CSI.size());
  if (end == text.size() || text[end] != 'm') return {};
  return {text.substr(i + CSI.size(), end - i - CSI.size()), end + 1 - i};
}

// The end of the escape sequence that starts at the ESC at `i`: an SGR
// sequence, any other control sequence (to the end of its parameters), or
// an OSC string such as a link, ended by BEL or ESC "\" (to the end of the
// text when unended). A lone ESC is one byte.
size_t escape_sequence_end(std::string_view text, size_t i);

// False when the text holds no CSI anywhere: no SGR sequence then, no
// reset among them, and a style wrapped around any part of it needs no
// opening again inside. True when it holds one, and also, to stay quick,
// when it holds "[" many times. The colour stage asks it of every piece of
// a large answer, whose links put an ESC on many lines (but never a CSI).
bool may_hold_csi(std::string_view text);

// Flipping this bit turns a C0 control into the letter or sign that names
// it in caret notation (0x1b into "["), and DEL (0x7f) into "?".
inline constexpr unsigned char CARET_BIT = 0x40;

// Appends the caret notation of a C0 control or DEL: "^@" .. "^_" (ESC is
// "^[", carriage return "^M") and "^?". Inline: a hostile answer may be
// made of nothing else.
inline void append_caret_notation(std::string& out, unsigned char control) {
  out += '^';
  out += static_cast<char>(control ^ CARET_BIT);
}

// Appends the notation of the C1 control `code_point` (U+0080 to U+009F):
// "M-" and the caret notation of the C0 control 0x80 below it, "M-^[" for
// CSI.
void append_c1_caret_notation(std::string& out, char32_t code_point);

}  // namespace regscope
