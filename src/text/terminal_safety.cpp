#include "text/terminal_safety.hpp"

#include <algorithm>
#include <cstdio>

#include "text/text.hpp"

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

bool is_c1_control(int32_t c) {
  return c >= 0x80 && c <= 0x9f;
}

void append_hex_byte(std::string& out, unsigned char byte) {
  constexpr char DIGITS[] = "0123456789ABCDEF";
  out += "\\x";
  out += DIGITS[byte >> 4];
  out += DIGITS[byte & 0xf];
}

void append_code_point_name(std::string& out, int32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "<U+%04X>", static_cast<unsigned>(c));
  out += name;
}

// Appends the character or ill-formed bytes that start at `i` (a byte of
// 0x80 or more) in their visible form; returns the index past them.
size_t append_non_ascii(std::string& out, std::string_view text, size_t i) {
  size_t next = i;
  const int32_t c = decode_code_point(text, next);
  if (c < 0) {
    for (size_t j = i; j < next; ++j) append_hex_byte(out, static_cast<unsigned char>(text[j]));
  } else if (is_c1_control(c)) {
    out += "M-^";
    out += static_cast<char>(c - 0x80 + 0x40);
  } else if (is_spoofing_character(static_cast<char32_t>(c))) {
    append_code_point_name(out, c);
  } else {
    out.append(text.substr(i, next - i));
  }
  return next;
}

}  // namespace

bool is_spoofing_character(char32_t c) {
  return std::any_of(
      std::begin(SPOOFING_CHARACTERS), std::end(SPOOFING_CHARACTERS),
      [c](const CodePointRange& range) { return c >= range.first && c <= range.last; });
}

std::string neutralize_controls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x80) {
      i = append_non_ascii(out, text, i);
      continue;
    }
    if (byte == 0x1b) {
      if (const size_t length = sgr_length(text, i)) {
        out.append(text.substr(i, length));
        i += length;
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
    } else {
      out += static_cast<char>(byte);
    }
    ++i;
  }
  return out;
}

namespace {

// Whether a byte may start something neutralize_controls changes: a
// control, DEL, or any byte of a multi-byte character, which the close look
// decodes. Written without branches, so that the loop over a block becomes
// vector code.
inline unsigned char is_suspect(unsigned char byte) {
  return static_cast<unsigned char>((byte < 0x20) & (byte != '\t') & (byte != '\n')) |
         static_cast<unsigned char>(byte >= 0x7f);
}

// Whether the character or bytes at `i` (a byte of 0x80 or more) would be
// changed; `i` moves past them.
bool non_ascii_needs_neutralizing(std::string_view text, size_t& i) {
  const int32_t c = decode_code_point(text, i);
  return c < 0 || is_c1_control(c) || is_spoofing_character(static_cast<char32_t>(c));
}

}  // namespace

bool may_need_neutralizing(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  constexpr size_t BLOCK = 64;
  size_t start = 0;
  while (start < size) {
    unsigned char suspect = 0;
    if (start + BLOCK <= size) {
      for (size_t i = start; i < start + BLOCK; ++i) suspect |= is_suspect(bytes[i]);
    } else {
      for (size_t i = start; i < size; ++i) suspect |= is_suspect(bytes[i]);
    }
    const size_t end = std::min(size, start + BLOCK);
    if (suspect == 0) {
      start = end;
      continue;
    }
    // A suspect byte: look closely at the block. A character that starts
    // in it may end in the next; the next block then starts after it.
    size_t i = start;
    while (i < end) {
      const unsigned char byte = bytes[i];
      if (byte >= 0x80) {
        if (non_ascii_needs_neutralizing(text, i)) return true;
        continue;
      }
      const unsigned char next = i + 1 < size ? bytes[i + 1] : 0;
      if (byte == '\r') {
        if (next != '\n') return true;
      } else if ((byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7f) {
        return true;
      }
      ++i;
    }
    start = i;
  }
  return false;
}

}  // namespace regscope
