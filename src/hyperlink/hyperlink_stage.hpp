#pragma once

#include <string>
#include <string_view>

namespace regscope {

// The hyperlink stage of the output pipeline: registry links unless the
// user turned them off.
std::string hyperlink_stage(std::string_view text, bool no_hyperlinks);

}  // namespace regscope
