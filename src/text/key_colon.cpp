#include "text/key_colon.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/escape_sequences.hpp"

namespace regscope {
namespace {

bool begins_web_address(std::string_view line, size_t colon) {
  return colon + 2 < line.size() && line[colon + 1] == '/' && line[colon + 2] == '/';
}

// Blanks and controls (ESC among them) end a web address.
bool ends_web_address(char c) {
  return static_cast<unsigned char>(c) <= ' ' || c == '\x7f';
}

}  // namespace

size_t key_colon(std::string_view line) {
  const size_t first = line.find(':');
  if (first == std::string_view::npos) return first;
  // Most lines: a key of plain text and a value that is no web address.
  // Keys are short: looked through here rather than in a call.
  bool plain_key = true;
  for (size_t i = 0; i < first; ++i) plain_key &= line[i] != ESC;
  if (plain_key && !begins_web_address(line, first)) return first;
  for (size_t i = 0; i < line.size();) {
    if (line[i] == ESC) {
      i = escape_sequence_end(line, i);
    } else if (line[i] != ':') {
      ++i;
    } else if (!begins_web_address(line, i)) {
      return i;
    } else {
      i += 3;
      while (i < line.size() && !ends_web_address(line[i])) ++i;
    }
  }
  return std::string_view::npos;
}

KeyColon find_key_colon(std::string_view line) {
  size_t colon = std::string_view::npos;
  size_t escape = std::string_view::npos;
  size_t i = 0;
#if defined(__SSE2__)
  if (line.size() >= 16) {
    const __m128i colons = _mm_set1_epi8(':');
    const __m128i escapes = _mm_set1_epi8(ESC);
    // The sixteen bytes from `at`, of which the first `seen` were looked
    // at before.
    const auto look = [&](size_t at, unsigned seen) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + at));
      const unsigned fresh = 0xffffu << seen;
      const auto first = [at, fresh, chunk](__m128i byte, size_t& found) {
        const auto bits =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, byte))) & fresh;
        if (found == std::string_view::npos && bits != 0) {
          found = at + static_cast<size_t>(__builtin_ctz(bits));
        }
      };
      first(colons, colon);
      first(escapes, escape);
    };
    for (; i + 16 <= line.size(); i += 16) look(i, 0);
    // The last bytes as the sixteen that end the line.
    if (i < line.size()) look(line.size() - 16, static_cast<unsigned>(16 - (line.size() - i)));
    i = line.size();
  }
#endif
  for (; i < line.size(); ++i) {
    if (line[i] == ':' && colon == std::string_view::npos) colon = i;
    if (line[i] == ESC && escape == std::string_view::npos) escape = i;
  }
  if (colon == std::string_view::npos) return {colon, escape};
  if (escape < colon || begins_web_address(line, colon)) return {key_colon(line), escape};
  return {colon, escape};
}

}  // namespace regscope
