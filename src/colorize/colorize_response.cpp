/*
 * Colours an answer line by line into one buffer, whether it comes whole or in pieces. The mode is
 * settled once: stripes from the start for the Mtf scheme, otherwise table or fields as soon as a
 * second line shows. Until then the text waits in start_, and finish() colours what still waits
 * there, so it has to be the last call.
 */
#include "colorize/colorize_response.hpp"

#include <vector>

#include "colorize/colorize_lines.hpp"
#include "colorize/output_estimate.hpp"
#include "style/color_switch.hpp"
#include "text/escape_sequences.hpp"
#include "text/text.hpp"
#include "text/text_buffer.hpp"

namespace regscope {
namespace {

// The first two lines (fewer when the text has fewer): all that table
// detection looks at.
std::vector<std::string_view> first_two_lines(std::string_view text) {
  const size_t first_end = text.find('\n');
  if (first_end == std::string_view::npos) return split_lines(text);
  const size_t second_end = text.find('\n', first_end + 1);
  return split_lines(
      text.substr(0, second_end == std::string_view::npos ? text.size() : second_end + 1));
}

// Whether the start of an answer already shows its first two lines.
bool shows_two_lines(std::string_view start) {
  const size_t first_end = start.find('\n');
  // A line feed that ends the text does not count: in "AS | CC\n" it is byte 7 of 8, and 7 + 1 < 8
  // fails.
  return first_end != std::string_view::npos && first_end + 1 < start.size();
}

}  // namespace

ResponseColorizer::ResponseColorizer(ColorScheme scheme, const StyleSettings& settings,
                                     size_t expected_bytes)
    : settings_(settings),
      mode_(scheme == ColorScheme::Mtf ? Mode::Stripes : Mode::Undecided),
      fields_(settings),
      stripes_(settings),
      table_(settings) {
  reserve_text(out_, expected_bytes);
}

void ResponseColorizer::choose_mode(std::string_view start) {
  // Any server's answer may be a table; only its first line tells.
  mode_ = looks_like_bgp_table(first_two_lines(start)) ? Mode::Table : Mode::Fields;
}

void ResponseColorizer::add(std::string_view piece, bool last) {
  if (mode_ != Mode::Undecided) {
    add_lines(piece);
    return;
  }
  // With nothing held back, the piece alone decides and is coloured without a copy into start_.
  if (start_.empty() && (last || shows_two_lines(piece))) {
    choose_mode(piece);
    add_lines(piece);
    return;
  }
  start_ += piece;
  if (!shows_two_lines(start_)) return;
  choose_mode(start_);
  add_lines(start_);
  start_.clear();
}

void ResponseColorizer::add_lines(std::string_view piece) {
  // Set anew before the lines of each piece: an answer kept from an earlier piece could hide a
  // reset in this one.
  if (mode_ == Mode::Fields) fields_.expect_csi(may_hold_csi(piece));
  for_each_line(piece, [this](std::string_view line) {
    // Written before a line, the line feed also joins pieces and never ends the text. An empty
    // out_ could not stand in for the flag, as hand_over and a blank first line leave it empty
    // too.
    if (!first_line_) out_ += '\n';
    first_line_ = false;
    switch (mode_) {
      case Mode::Undecided:
      case Mode::Fields:
        append_colorized_line(out_, line, fields_);
        break;
      case Mode::Stripes:
        stripes_.append(out_, line);
        break;
      case Mode::Table:
        table_.append(out_, line);
        break;
    }
  });
}

std::string ResponseColorizer::finish() {
  if (mode_ == Mode::Undecided) {
    choose_mode(start_);
    add_lines(start_);
    start_.clear();
  }
  return std::move(out_);
}

std::string colorize_response(std::string_view text, ColorScheme scheme) {
  const StyleSettings& settings = style_settings();
  ResponseColorizer colorizer(scheme, settings, colorized_size_estimate(text, settings));
  colorizer.add(text, true);
  return colorizer.finish();
}

}  // namespace regscope
