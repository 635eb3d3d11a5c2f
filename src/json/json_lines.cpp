/*
 * Filters a document on its way into another stream buffer. Single characters and blocks both go
 * through xsputn, and the flag it keeps between calls lets a document arrive in pieces cut
 * anywhere.
 */
#include "json/json_lines.hpp"

#include <ostream>
#include <sstream>
#include <string>

namespace regscope {

JsonLineBuffer::int_type JsonLineBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char byte = traits_type::to_char_type(c);
  return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

// Returns how many bytes of `s` were dealt with, dropped ones included, so a full count means
// success. `start` marks the first byte not yet passed on; kept bytes go out as one run when a
// dropped byte or the end is met.
std::streamsize JsonLineBuffer::xsputn(const char* s, std::streamsize count) {
  std::streamsize start = 0;
  const auto pass = [&](std::streamsize end) {
    return end == start || target_.sputn(s + start, end - start) == end - start;
  };
  for (std::streamsize i = 0; i < count; ++i) {
    const char c = s[i];
    const bool dropped = c == '\n' || c == '\r' || (line_began_ && (c == ' ' || c == '\t'));
    if (c == '\n') line_began_ = true;
    if (!dropped) {
      line_began_ = false;
      continue;
    }
    if (!pass(i)) return i;
    start = i + 1;
  }
  return pass(count) ? count : start;
}

std::string one_json_line(std::string_view json_text) {
  std::ostringstream out;
  JsonLineBuffer line(*out.rdbuf());
  std::ostream(&line) << json_text;
  return std::move(out).str();
}

}  // namespace regscope
