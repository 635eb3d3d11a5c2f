/*
 * Builds a text of "key: value" lines, "% " comments and blocks parted by blank lines in one
 * string. Values and comments are split at line ends and each non-empty piece gets its own key or
 * "% ", so a value cannot start a line of its own making. take moves the text out and so comes
 * last.
 */
#include "rdap_text/text_lines.hpp"

#include <array>

#include "text/escape_sequences.hpp"
#include "text/text.hpp"
#include "text/text_buffer.hpp"

namespace regscope {
namespace {

// Values start in this column, as in the registries' own WHOIS answers.
constexpr size_t VALUE_COLUMN = 16;

// The bytes a value's line ends at or is cleaned of.
constexpr std::array<bool, 256> SPECIAL = [] {
  std::array<bool, 256> special{};
  for (const char c : {'\n', '\r', '\t', ESC}) {
    special[static_cast<unsigned char>(c)] = true;
  }
  return special;
}();

size_t next_special(std::string_view text, size_t from) {
  while (from < text.size() && !SPECIAL[static_cast<unsigned char>(text[from])]) ++from;
  return from;
}

template <typename Visit>
void for_each_value_line(std::string_view text, Visit&& visit) {
  size_t start = 0;
  // Runs one past the end so that a last line without a line end is visited too. "\r\n" leaves an
  // empty piece between its two bytes, which is dropped.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\n' && text[i] != '\r') continue;
    const std::string_view line = trim(text.substr(start, i - start));
    if (!line.empty()) visit(line);
    start = i + 1;
  }
}

void append_clean(std::string& out, std::string_view line) {
  for (size_t i = 0; i < line.size();) {
    const size_t plain = next_special(line, i);
    out.append(line.data() + i, plain - i);
    if (plain == line.size()) return;
    if (line[plain] == ESC) {
      append_caret_notation(out, ESC);
    } else {
      out += ' ';  // a tab: line ends never reach here
    }
    i = plain + 1;
  }
}

}  // namespace

RdapLines::RdapLines(size_t expected_bytes) {
  if (expected_bytes > 0) reserve_text(out_, expected_bytes);
}

void RdapLines::field(std::string_view key, std::string_view value) {
  const auto line = [&](std::string_view text, bool clean) {
    const size_t used = key.size() + 1;
    out_ += key;
    out_ += ':';
    // "Email:" takes 6 characters and gets 10 blanks. A key of 15 or more still gets one, so the
    // value never touches the colon.
    out_.append(used < VALUE_COLUMN ? VALUE_COLUMN - used : 1, ' ');
    if (clean) {
      append_clean(out_, text);
    } else {
      out_ += text;
    }
    out_ += '\n';
    block_open_ = true;
  };
  // Most values are one line with nothing to clean.
  if (next_special(value, 0) == value.size()) {
    const std::string_view text = trim(value);
    if (!text.empty()) line(text, false);
    return;
  }
  for_each_value_line(value, [&](std::string_view text) { line(text, true); });
}

void RdapLines::comment(std::string_view text) {
  for_each_value_line(text, [&](std::string_view line) {
    out_ += "% ";
    append_clean(out_, line);
    out_ += '\n';
    block_open_ = true;
  });
}

void RdapLines::end_block() {
  // A repeated call, or a block in which nothing was written, adds no blank line.
  if (!block_open_) return;
  out_ += '\n';
  block_open_ = false;
}

std::string RdapLines::take() {
  while (!out_.empty() && out_.back() == '\n') out_.pop_back();
  return std::move(out_);
}

}  // namespace regscope
