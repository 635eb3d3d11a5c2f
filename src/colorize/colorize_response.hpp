#pragma once

// Client-side colouring of a whole answer, in one of its three modes.

#include <string>
#include <string_view>

#include "colorize/bgp_table.hpp"
#include "colorize/field_line.hpp"
#include "colorize/mtf_stripes.hpp"
#include "style/text_style.hpp"

namespace regscope {

// `Default`: field colouring, or the BGP table rendering when the answer is
// one. `Mtf`: the hidden flag stripes, with no table detection.
enum class ColorScheme { Default, Mtf };

// The coloured answer, lines joined by "\n" without a final line feed.
std::string colorize_response(std::string_view text, ColorScheme scheme);

// The same for an answer that arrives in pieces, each but the last ending
// with a line feed, coloured into one buffer as they come. The mode is
// chosen once the first two lines are in.
class ResponseColorizer {
 public:
  ResponseColorizer(ColorScheme scheme, const StyleSettings& settings, size_t expected_bytes);
  ResponseColorizer(const ResponseColorizer&) = delete;
  ResponseColorizer& operator=(const ResponseColorizer&) = delete;

  // `last` when no piece follows (which lets the mode be chosen at once).
  void add(std::string_view piece, bool last = false);
  // How much is coloured and not yet handed over.
  size_t made() const { return out_.size(); }
  // Hands what is coloured so far to `take` and forgets it, keeping its
  // room: a large answer is written out as it is made.
  template <typename Take>
  void hand_over(Take&& take) {
    take(std::string_view(out_));
    out_.clear();
  }
  // The coloured answer (what is left of it after hand_over); the
  // colorizer is spent.
  std::string finish();

 private:
  enum class Mode { Undecided, Fields, Stripes, Table };

  void choose_mode(std::string_view start);
  void add_lines(std::string_view piece);

  const StyleSettings& settings_;
  Mode mode_;
  std::string start_;  // what came while the mode was undecided
  std::string out_;
  bool first_line_ = true;
  FieldLineColorizer fields_;
  StripePainter stripes_;
  BgpTableRenderer table_;
};

}  // namespace regscope
