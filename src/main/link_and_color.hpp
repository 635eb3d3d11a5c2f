#pragma once

// The hyperlink and colour stages of the output pipeline, one after the
// other, on a text already made safe: what the stages' own checks and
// benchmarks run.

#include <string>
#include <string_view>

#include "colorize/color_stage.hpp"
#include "log/verbose_log.hpp"

namespace regscope {

// The text through the hyperlink stage (unless `no_hyperlinks`) and then
// the colour stage, given whole. The linked text is coloured piece by
// piece as it is made instead of being built whole first.
std::string link_and_color(std::string text, bool no_hyperlinks, const ColorStageOptions& colors,
                           const VerboseLog& log);

// The same stages for the text as a streamed answer takes them, handed
// over in pieces of `piece_bytes` cut anywhere.
std::string link_and_color_in_pieces(std::string_view text, bool no_hyperlinks,
                                     const ColorStageOptions& colors, size_t piece_bytes);

}  // namespace regscope
