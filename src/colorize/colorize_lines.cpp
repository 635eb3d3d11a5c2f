#include "colorize/colorize_lines.hpp"

#include <algorithm>

#include "colorize/field_line.hpp"
#include "colorize/output_estimate.hpp"
#include "style/color_switch.hpp"
#include "text/ascii.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

bool is_comment(std::string_view line) {
  // Most lines begin with a byte that begins no prefix.
  return std::any_of(COMMENT_PREFIXES.begin(), COMMENT_PREFIXES.end(),
                     [line](std::string_view prefix) {
                       return line.front() == prefix.front() && starts_with(line, prefix);
                     });
}

// Whether a line is white space only; most lines show at once that they
// are not.
bool is_blank(std::string_view line) {
  const auto first = static_cast<unsigned char>(line.front());
  if (first > ' ' && first < 0x80) return false;
  return trim(line).empty();
}

TextStyle free_text_style(std::string_view line) {
  // Lower-casing an ASCII line is plain ASCII lower-casing: compare as we
  // go instead of building the lower-cased copy.
  const bool ascii = is_ascii(line);
  const std::string lower = ascii ? std::string() : to_lower(line);
  for (const auto& row : FREE_TEXT_STYLES) {
    if (std::any_of(row.phrases.begin(), row.phrases.end(), [&](std::string_view phrase) {
          return ascii ? contains_ignoring_ascii_case(line, phrase) : contains(lower, phrase);
        })) {
      return row.style;
    }
  }
  return TextStyle::fg(AnsiColor::White);
}

}  // namespace

void append_colorized_line(std::string& out, std::string_view line, FieldLineColorizer& fields) {
  // An empty line is blank and stays empty.
  if (line.empty()) return;
  if (is_comment(line)) {
    append_styled(out, line, fields.opening_of(TextStyle::fg(AnsiColor::BrightBlack)));
    return;
  }
  // Blank lines keep their white space: they carry no colour to add.
  if (is_blank(line)) {
    out += line;
    return;
  }
  if (fields.append(out, line)) return;
  append_styled(out, line, fields.opening_of(free_text_style(line)));
}

const std::vector<std::string_view> COMMENT_PREFIXES = {"%", "#", "remarks:"};

// Failures first: "unavailable" holds "available", and a line saying both
// is an error.
const std::vector<FreeTextStyle> FREE_TEXT_STYLES = {
    {{"error", "not found", "no match"}, TextStyle::fg(AnsiColor::BrightRed)},
    {{"available"}, TextStyle::fg(AnsiColor::BrightGreen)},
};

std::string testing_only::colorize_lines(std::string_view text) {
  const StyleSettings& settings = style_settings();
  FieldLineColorizer fields(settings);
  return colorize_each_line(text, settings, [&](std::string& out, std::string_view line) {
    append_colorized_line(out, line, fields);
  });
}

}  // namespace regscope
