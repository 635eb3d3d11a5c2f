#include "colorize/color_stage.hpp"

namespace regscope {

std::string color_stage(std::string_view text, const ColorStageOptions&, const VerboseLog&) {
  return std::string(text);
}

}  // namespace regscope
