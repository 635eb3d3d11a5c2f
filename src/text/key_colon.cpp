#include "text/key_colon.hpp"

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

}  // namespace regscope
