/*
 * Decides from a table whether the client colours an answer and which verbose line goes with that
 * choice. color_stage() applies the decision to a whole text, while ColorStageWriter feeds pieces
 * to a ResponseColorizer and reports in finish(). The writer colours whatever the decision says,
 * so callers consult decide_coloring() before choosing it.
 */
#include "colorize/color_stage.hpp"

#include "colorize/colorize_response.hpp"
#include "style/color_switch.hpp"

namespace regscope {
namespace {

const ColorStageMessage SERVER_COLORING{"Using server-provided coloring",
                                        TextStyle::fg(AnsiColor::BrightCyan)};
const ColorStageMessage CLIENT_COLORING{"Server coloring not available, using client-side coloring",
                                        TextStyle::fg(AnsiColor::BrightYellow)};

// An empty condition matches both values, which lets the first two rows ignore no_server_color.
bool matches(const std::optional<bool>& condition, bool value) {
  return !condition || *condition == value;
}

}  // namespace

// With no_server_color and colours from the server (possible only when
// Markdown or images forced the negotiated exchange), the client colours
// over the server's colours.
const std::array<ColorDecision, 6> COLOR_DECISIONS = {{
    {true, std::nullopt, true, false, SERVER_COLORING},
    {true, std::nullopt, false, false, std::nullopt},
    {false, false, true, false, SERVER_COLORING},
    {false, false, false, true, CLIENT_COLORING},
    {false, true, true, true, std::nullopt},
    {false, true, false, true, std::nullopt},
}};

// For example, no_color false with the other two true passes over four rows and stops at the
// fifth: colour, without a message. The result refers to a row of the constant table, so the
// writer can keep it after the options are gone.
const ColorDecision& decide_coloring(const ColorStageOptions& options) {
  for (const auto& row : COLOR_DECISIONS) {
    if (matches(row.no_color, options.no_color) &&
        matches(row.no_server_color, options.no_server_color) &&
        matches(row.color_applied, options.color_applied)) {
      return row;
    }
  }
  // The rows cover all eight combinations.
  return COLOR_DECISIONS.back();
}

ColorStageWriter::ColorStageWriter(const ColorStageOptions& options, size_t expected_bytes)
    : decision_(decide_coloring(options)),
      colorizer_(options.mtf ? ColorScheme::Mtf : ColorScheme::Default, style_settings(),
                 expected_bytes) {}

std::string ColorStageWriter::finish(const VerboseLog& log) {
  std::string text = colorizer_.finish();
  if (decision_.message) log.line(decision_.message->text, decision_.message->style);
  return text;
}

std::string color_stage(std::string text, const ColorStageOptions& options, const VerboseLog& log) {
  const ColorDecision& decision = decide_coloring(options);
  if (decision.colorize) {
    text = colorize_response(text, options.mtf ? ColorScheme::Mtf : ColorScheme::Default);
  }
  // Logged whether or not the text was coloured, since the row for server colours has a message
  // too.
  if (decision.message) log.line(decision.message->text, decision.message->style);
  return text;
}

}  // namespace regscope
