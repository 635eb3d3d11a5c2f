#pragma once

// The hyperlink and colour stages of the output pipeline, one after the
// other.

#include <string>

#include "colorize/color_stage.hpp"
#include "log/verbose_log.hpp"

namespace regscope {

// The text through the hyperlink stage (unless `no_hyperlinks`) and then
// the colour stage. When both work, the linked text is coloured piece by
// piece as it is made instead of being built whole first: a large answer
// then costs one output buffer, not two.
std::string link_and_color(std::string text, bool no_hyperlinks, const ColorStageOptions& colors,
                           const VerboseLog& log);

}  // namespace regscope
