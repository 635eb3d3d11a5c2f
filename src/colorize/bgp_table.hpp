#pragma once

// The BGP information service answers with a pipe-separated table: a header
// line naming the columns, then one line per result. It is re-joined with
// trimmed cells and each column coloured by its header.

#include <string>
#include <string_view>
#include <vector>

#include "style/text_style.hpp"

namespace regscope {

struct BgpColumnStyle {
  std::string_view header;
  TextStyle style;
};

// Data cells under these headers (exact text) take these styles; cells under
// any other header, or beyond the last header, are white.
extern const std::vector<BgpColumnStyle> BGP_COLUMN_STYLES;

// Whether an answer, cut into lines, is such a table: at least two lines, and
// the trimmed first line holds "AS", "|" and one of "BGP", "CC", "Registry".
bool looks_like_bgp_table(const std::vector<std::string_view>& lines);

namespace testing_only {

// The table with cells trimmed and joined by " | ", the header cells bold
// bright cyan and data cells coloured by column; blank lines become empty.
// Lines joined by "\n" without a final line feed. Only tests call it: the
// program feeds a BgpTableRenderer through ResponseColorizer.
std::string render_bgp_table(std::string_view text);

}  // namespace testing_only

// Renders the lines of one table one after another: the first is the
// header line, whose cells name the columns of the others.
class BgpTableRenderer {
 public:
  explicit BgpTableRenderer(const StyleSettings& settings) : settings_(settings) {}
  void append(std::string& out, std::string_view line);

 private:
  const StyleSettings& settings_;
  bool header_line_ = true;
  std::vector<std::string> headers_;
};

}  // namespace regscope
