#pragma once

#include <string>
#include <string_view>

namespace regscope {

// The OSC 8 hyperlink escape: "\e]8;;" URL "\e\\" text "\e]8;;\e\\", with no
// link parameters. Terminals without OSC 8 show only the text.
std::string make_hyperlink(std::string_view url, std::string_view text);

}  // namespace regscope
