#include "hyperlink/hyperlink_stage.hpp"

namespace regscope {

std::string hyperlink_stage(std::string_view text, bool) { return std::string(text); }

}  // namespace regscope
