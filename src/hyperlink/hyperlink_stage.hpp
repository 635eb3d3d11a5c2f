#pragma once

#include <string>

namespace regscope {

// The hyperlink stage of the output pipeline: registry links unless the
// user turned them off, in which case the text is handed back as it is.
std::string hyperlink_stage(std::string text, bool no_hyperlinks);

}  // namespace regscope
