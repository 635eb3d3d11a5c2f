/*
 * Recognises a pipe-separated table by its first line and renders it line by line with trimmed,
 * coloured cells. The first line given to a BgpTableRenderer is painted as the header and its
 * cells are stored; later lines find each cell's style through the stored name at the same
 * position. Lines must therefore arrive in order, and each table needs a renderer of its own.
 */
#include "colorize/bgp_table.hpp"

#include <algorithm>

#include "colorize/output_estimate.hpp"
#include "style/color_switch.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

// Every bar splits, so a leading or trailing bar gives an empty cell.
std::vector<std::string_view> table_cells(std::string_view line) {
  // The cells are views into the line and are valid only as long as it is.
  std::vector<std::string_view> cells;
  size_t start = 0;
  for (size_t bar = line.find('|'); bar != std::string_view::npos; bar = line.find('|', start)) {
    cells.push_back(trim(line.substr(start, bar - start)));
    start = bar + 1;
  }
  cells.push_back(trim(line.substr(start)));
  return cells;
}

// Names are compared whole, so "AS" and "AS Name" stay apart. A cell past the last header, such as
// an eighth under seven names, skips the search and is white.
TextStyle column_style(const std::vector<std::string>& headers, size_t column) {
  if (column < headers.size()) {
    const auto row =
        std::find_if(BGP_COLUMN_STYLES.begin(), BGP_COLUMN_STYLES.end(),
                     [&](const BgpColumnStyle& entry) { return entry.header == headers[column]; });
    if (row != BGP_COLUMN_STYLES.end()) return row->style;
  }
  return TextStyle::fg(AnsiColor::White);
}

const TextStyle HEADER_STYLE = TextStyle::fg(AnsiColor::BrightCyan).with_bold();

}  // namespace

const std::vector<BgpColumnStyle> BGP_COLUMN_STYLES = {
    {"AS", TextStyle::fg(AnsiColor::BrightRed)},
    {"IP", TextStyle::fg(AnsiColor::BrightCyan)},
    {"BGP Prefix", TextStyle::fg(AnsiColor::BrightCyan)},
    {"CC", TextStyle::fg(AnsiColor::BrightYellow)},
    {"Registry", TextStyle::fg(AnsiColor::BrightBlue)},
    {"Allocated", TextStyle::fg(AnsiColor::BrightMagenta)},
    {"AS Name", TextStyle::fg(AnsiColor::BrightWhite).with_bold()},
};

bool looks_like_bgp_table(const std::vector<std::string_view>& lines) {
  if (lines.size() < 2) return false;
  const std::string_view first = trim(lines[0]);
  return contains(first, "AS") && contains(first, "|") &&
         (contains(first, "BGP") || contains(first, "CC") || contains(first, "Registry"));
}

void BgpTableRenderer::append(std::string& out, std::string_view line) {
  // The flag is cleared before the blank check, so a blank first line uses up the header turn and
  // leaves the later cells white.
  const bool header = header_line_;
  header_line_ = false;
  if (trim(line).empty()) return;
  const std::vector<std::string_view> cells = table_cells(line);
  for (size_t column = 0; column < cells.size(); ++column) {
    if (column > 0) out += " | ";
    append_styled(out, cells[column], header ? HEADER_STYLE : column_style(headers_, column),
                  settings_);
  }
  // Kept as copies: the line is gone when the next one comes.
  if (header) headers_.assign(cells.begin(), cells.end());
}

std::string testing_only::render_bgp_table(std::string_view text) {
  const StyleSettings& settings = style_settings();
  BgpTableRenderer table(settings);
  return colorize_each_line(
      text, settings, [&](std::string& out, std::string_view line) { table.append(out, line); });
}

}  // namespace regscope
