#include "colorize/colorize_lines.hpp"

#include <algorithm>

#include "colorize/field_line.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

bool is_comment(std::string_view line) {
  return std::any_of(COMMENT_PREFIXES.begin(), COMMENT_PREFIXES.end(),
                     [line](std::string_view prefix) { return starts_with(line, prefix); });
}

TextStyle free_text_style(std::string_view line) {
  const std::string lower = to_lower(line);
  for (const auto& row : FREE_TEXT_STYLES) {
    if (std::any_of(row.phrases.begin(), row.phrases.end(),
                    [&lower](std::string_view phrase) { return contains(lower, phrase); })) {
      return row.style;
    }
  }
  return TextStyle::fg(AnsiColor::White);
}

std::string colorize_line(std::string_view line) {
  if (is_comment(line)) return styled(line, TextStyle::fg(AnsiColor::BrightBlack));
  // Blank lines keep their white space: they carry no colour to add.
  if (trim(line).empty()) return std::string(line);
  if (auto field = colorize_field_line(line)) return std::move(*field);
  return styled(line, free_text_style(line));
}

}  // namespace

const std::vector<std::string_view> COMMENT_PREFIXES = {"%", "#", "remarks:"};

// Failures first: "unavailable" holds "available", and a line saying both
// is an error.
const std::vector<FreeTextStyle> FREE_TEXT_STYLES = {
    {{"error", "not found", "no match"}, TextStyle::fg(AnsiColor::BrightRed)},
    {{"available"}, TextStyle::fg(AnsiColor::BrightGreen)},
};

std::string colorize_lines(std::string_view text) {
  std::vector<std::string> out;
  for (std::string_view line : split_lines(text)) out.push_back(colorize_line(line));
  return join(out, "\n");
}

}  // namespace regscope
