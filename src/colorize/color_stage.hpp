#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "colorize/colorize_response.hpp"
#include "log/verbose_log.hpp"
#include "style/text_style.hpp"

namespace regscope {

struct ColorStageOptions {
  bool color_applied = false;  // the server coloured the answer itself
  bool no_color = false;
  bool no_server_color = false;
  bool mtf = false;
};

// A verbose line of the colour stage, in its one colour.
struct ColorStageMessage {
  std::string_view text;
  TextStyle style;
};

// One row of the decision whether to colour on the client; an empty
// condition matches either value.
struct ColorDecision {
  std::optional<bool> no_color;
  std::optional<bool> no_server_color;
  std::optional<bool> color_applied;
  bool colorize;
  std::optional<ColorStageMessage> message;
};

// Covers every combination; the first matching row decides.
extern const std::array<ColorDecision, 6> COLOR_DECISIONS;

// The row that applies to `options`.
const ColorDecision& decide_coloring(const ColorStageOptions& options);

// The last stage of the output pipeline: client-side colouring, or the text
// itself, handed back without a copy, when the user or the server ruled it
// out.
std::string color_stage(std::string text, const ColorStageOptions& options, const VerboseLog& log);

// The same stage for a text that the stage before hands over in pieces as
// it makes them (each but the last ending with a line feed), so that the
// text between the two stages is never held whole. Only for options under
// which the stage colours (`decide_coloring(options).colorize`).
class ColorStageWriter {
 public:
  ColorStageWriter(const ColorStageOptions& options, size_t expected_bytes);

  void add(std::string_view piece) { colorizer_.add(piece); }
  // What is coloured and not yet handed over, and handing it over (see
  // ResponseColorizer).
  size_t made() const { return colorizer_.made(); }
  template <typename Take>
  void hand_over(Take&& take) {
    colorizer_.hand_over(std::forward<Take>(take));
  }
  // The coloured text (what is left after hand_over); the verbose line of
  // the stage is written first.
  std::string finish(const VerboseLog& log);

 private:
  const ColorDecision& decision_;
  ResponseColorizer colorizer_;
};

}  // namespace regscope
