#include "rdap_text/text_lines.hpp"

#include "text/escape_sequences.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

// Values start in this column, as in the registries' own WHOIS answers.
constexpr size_t VALUE_COLUMN = 16;

template <typename Visit>
void for_each_value_line(std::string_view text, Visit&& visit) {
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\n' && text[i] != '\r') continue;
    const std::string_view line = trim(text.substr(start, i - start));
    if (!line.empty()) visit(line);
    start = i + 1;
  }
}

void append_clean(std::string& out, std::string_view line) {
  for (const char c : line) {
    if (c == ESC) {
      append_caret_notation(out, ESC);
    } else if (c == '\t') {
      out += ' ';
    } else {
      out += c;
    }
  }
}

}  // namespace

void RdapLines::field(std::string_view key, std::string_view value) {
  for_each_value_line(value, [&](std::string_view line) {
    const size_t start = out_.size();
    out_ += key;
    out_ += ':';
    const size_t used = out_.size() - start;
    out_.append(used < VALUE_COLUMN ? VALUE_COLUMN - used : 1, ' ');
    append_clean(out_, line);
    out_ += '\n';
    block_open_ = true;
  });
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
  if (!block_open_) return;
  out_ += '\n';
  block_open_ = false;
}

std::string RdapLines::take() {
  while (!out_.empty() && out_.back() == '\n') out_.pop_back();
  return std::move(out_);
}

}  // namespace regscope
