#include "text/terminal_safety.hpp"

#include <algorithm>
#include <cstdio>

#include "text/escape_sequences.hpp"

namespace regscope {
namespace {

// A carriage return on its own sends the cursor back over the line, so the
// rest of the line can overprint what came before ("GOOD\rnetname: FORGED").
// Line ends stay: CR LF, and the bare CR at the very end of some answers.
bool keeps_carriage_return(std::string_view text, size_t i) {
  return i + 1 == text.size() || text[i + 1] == '\n';
}

// Length of the well-formed UTF-8 character at `i` (a byte of 0x80 or
// more), or 0: no overlong form, no surrogate, nothing past U+10FFFF. Inline
// and by hand, because the scan below decodes every character of an answer
// in another script.
inline size_t well_formed_length(std::string_view text, size_t i) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  const unsigned char lead = s[i];
  const auto continues = [&](size_t k, unsigned char low = 0x80, unsigned char high = 0xbf) {
    return i + k < size && s[i + k] >= low && s[i + k] <= high;
  };
  if (lead >= 0xc2 && lead <= 0xdf) return continues(1) ? 2 : 0;
  if (lead >= 0xe0 && lead <= 0xef) {
    const unsigned char low = lead == 0xe0 ? 0xa0 : 0x80;
    const unsigned char high = lead == 0xed ? 0x9f : 0xbf;
    return continues(1, low, high) && continues(2) ? 3 : 0;
  }
  if (lead >= 0xf0 && lead <= 0xf4) {
    const unsigned char low = lead == 0xf0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xf4 ? 0x8f : 0xbf;
    return continues(1, low, high) && continues(2) && continues(3) ? 4 : 0;
  }
  return 0;
}

// The code point of the three-byte character at `s`.
inline char32_t three_byte_code_point(const unsigned char* s) {
  return (char32_t{s[0]} & 0x0f) << 12 | (char32_t{s[1]} & 0x3f) << 6 | (char32_t{s[2]} & 0x3f);
}

// What a well-formed character of `length` bytes at `i` is to the
// neutraliser.
enum class Kind { Plain, C1Control, Spoofing };

inline Kind kind_of(std::string_view text, size_t i, size_t length) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  if (length == 2) return s[i] == 0xc2 && s[i + 1] <= 0x9f ? Kind::C1Control : Kind::Plain;
  if (length != 3) return Kind::Plain;  // every spoofing character takes three bytes
  return is_spoofing_character(three_byte_code_point(s + i)) ? Kind::Spoofing : Kind::Plain;
}

void append_hex_byte(std::string& out, unsigned char byte) {
  constexpr char DIGITS[] = "0123456789ABCDEF";
  out += "\\x";
  out += DIGITS[byte >> 4];
  out += DIGITS[byte & 0xf];
}

// Appends the character or ill-formed byte that starts at `i` (a byte of
// 0x80 or more) in its visible form; returns the index past it. Each byte
// of an ill-formed sequence is shown on its own: none can start a
// well-formed character that a longer step would have skipped.
size_t append_non_ascii(std::string& out, std::string_view text, size_t i) {
  const size_t length = well_formed_length(text, i);
  if (length == 0) {
    append_hex_byte(out, static_cast<unsigned char>(text[i]));
    return i + 1;
  }
  switch (kind_of(text, i, length)) {
    case Kind::C1Control:
      // U+0080 to U+009F: the second byte is the code point.
      append_c1_caret_notation(out, static_cast<unsigned char>(text[i + 1]));
      break;
    case Kind::Spoofing: {
      char name[16];
      const auto* s = reinterpret_cast<const unsigned char*>(text.data() + i);
      std::snprintf(name, sizeof name, "<U+%04X>", static_cast<unsigned>(three_byte_code_point(s)));
      out += name;
      break;
    }
    case Kind::Plain:
      out.append(text.substr(i, length));
      break;
  }
  return i + length;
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
    if (byte == ESC) {
      if (const size_t length = sgr_at(text, i).length) {
        out.append(text.substr(i, length));
        i += length;
        continue;
      }
    }
    if (byte == '\t' || byte == '\n' || (byte == '\r' && keeps_carriage_return(text, i))) {
      out += static_cast<char>(byte);
    } else if (byte < 0x20 || byte == 0x7f) {
      append_caret_notation(out, byte);
    } else {
      out += static_cast<char>(byte);
    }
    ++i;
  }
  return out;
}

namespace {

// Whether an ASCII byte is a control that neutralising may change, DEL
// included; in the form the vectoriser takes.
inline unsigned char is_suspect_ascii(unsigned char b) {
  using U = unsigned char;
  return U(U(b < 0x20) & U(b != '\t') & U(b != '\n')) | U(b == 0x7f);
}

// Whether the byte `b`, after `p1`, `p2` and `p3` (nearest first), may be
// part of something beyond ASCII that neutralize_controls changes: a byte
// where well-formed UTF-8 has none of its kind (a continuation byte without
// its lead, a lead without its continuations), or a lead that can start a
// C1 control (C2), a spoofing character (E2), an overlong or surrogate form
// (C0, C1, E0, ED, F0) or a code point past U+10FFFF (F4 and up). What
// passes is well-formed text that neutralising leaves alone: a block of
// Cyrillic or Chinese needs no closer look. Also in the vectoriser's form.
inline unsigned char is_suspect_utf8(unsigned char b, unsigned char p1, unsigned char p2,
                                     unsigned char p3) {
  using U = unsigned char;
  const U continuation_expected = U(p1 >= 0xc0) | U(p2 >= 0xe0) | U(p3 >= 0xf0);
  const U continuation = U((b & 0xc0) == 0x80);
  // Each test on a value of its own: tests of one value that the compiler
  // merges into a bit test on a 64-bit mask stop the loop being vectorised.
  // E1 and F1 come along with their neighbours, to be looked at closely.
  const U c_lead = U(b - 0xc0);           // C0 to C2: 0 to 2
  const U e_lead = U((b & 0xef) - 0xe0);  // E0 to E2 and F0 to F2: 0 to 2
  const U surrogate_lead = U(b ^ 0xed);   // ED: 0
  const U lead_to_check = U(c_lead < 3) | U(e_lead < 3) | U(surrogate_lead == 0) | U(b >= 0xf4);
  return U(continuation_expected ^ continuation) | lead_to_check;
}

// Whether a block of text may hold something neutralising changes: first
// its controls and whether it holds any byte past ASCII, then, only if it
// does, its UTF-8; the three bytes before the block are read too.
template <size_t Length>
inline bool block_is_suspect(const unsigned char* block) {
  unsigned char suspect = 0;
  unsigned char high = 0;
  for (size_t i = 0; i < Length; ++i) {
    suspect |= is_suspect_ascii(block[i]);
    high |= block[i];
  }
  if (suspect != 0) return true;
  // A character that starts just before the block ends in it.
  high |= block[-1] | block[-2] | block[-3];
  if ((high & 0x80) == 0) return false;
  for (const unsigned char* b = block; b < block + Length; ++b) {
    suspect |= is_suspect_utf8(b[0], b[-1], b[-2], b[-3]);
  }
  return suspect != 0;
}

// Whether the text ends inside a multi-byte character.
bool ends_cut(const unsigned char* bytes, size_t size) {
  return (size >= 1 && bytes[size - 1] >= 0xc0) || (size >= 2 && bytes[size - 2] >= 0xe0) ||
         (size >= 3 && bytes[size - 3] >= 0xf0);
}

// Whether the character or byte at `i` (a byte of 0x80 or more) would be
// changed; `i` moves past it.
inline bool non_ascii_needs_neutralizing(std::string_view text, size_t& i) {
  const size_t length = well_formed_length(text, i);
  if (length == 0 || kind_of(text, i, length) != Kind::Plain) return true;
  i += length;
  return false;
}

}  // namespace

bool may_need_neutralizing(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  if (ends_cut(bytes, size)) return true;
  constexpr size_t BLOCK = 64;
  size_t start = 0;
  while (start < size) {
    bool suspect = false;
    if (start >= 3 && start + BLOCK <= size) {
      suspect = block_is_suspect<BLOCK>(bytes + start);
    } else {
      // The first block and the last: bytes before the text count as
      // ASCII.
      for (size_t i = start; i < std::min(size, start + BLOCK) && !suspect; ++i) {
        const unsigned char p1 = i >= 1 ? bytes[i - 1] : 0;
        const unsigned char p2 = i >= 2 ? bytes[i - 2] : 0;
        const unsigned char p3 = i >= 3 ? bytes[i - 3] : 0;
        suspect = (is_suspect_ascii(bytes[i]) | is_suspect_utf8(bytes[i], p1, p2, p3)) != 0;
      }
    }
    const size_t end = std::min(size, start + BLOCK);
    if (!suspect) {
      start = end;
      continue;
    }
    // A suspect byte: look closely at the block, from the first character
    // that starts in the three bytes before it, which may end in it, or
    // be cut short by it (what precedes was clean or looked at, so skipping
    // continuation bytes finds where a character starts). A character that
    // starts in the block may end in the next; the next block then starts
    // after it.
    size_t i = start >= 3 ? start - 3 : 0;
    while (i < start && (bytes[i] & 0xc0) == 0x80) ++i;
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
