#pragma once

#include <string>
#include <string_view>

#include "style/verbose_log.hpp"

namespace regscope {

struct ColorStageOptions {
  bool color_applied = false;  // the server coloured the answer itself
  bool no_color = false;
  bool no_server_color = false;
  bool mtf = false;
};

// The last stage of the output pipeline: client-side colouring, or the text
// unchanged when the user or the server ruled it out.
std::string color_stage(std::string_view text, const ColorStageOptions& options,
                        const VerboseLog& log);

}  // namespace regscope
