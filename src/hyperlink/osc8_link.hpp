#pragma once

#include <string>
#include <string_view>

namespace regscope {

// The pieces of the OSC 8 hyperlink escape, for writing a link straight
// into a larger text: the link is OSC8_OPEN, the URL, OSC8_TERMINATOR, the
// text, OSC8_CLOSE ("\e]8;;" URL "\e\\" text "\e]8;;\e\\"), with no link
// parameters. Terminals without OSC 8 show only the text.
inline constexpr std::string_view OSC8_OPEN = "\x1b]8;;";
inline constexpr std::string_view OSC8_TERMINATOR = "\x1b\\";
inline constexpr std::string_view OSC8_CLOSE = "\x1b]8;;\x1b\\";

namespace testing_only {

// One whole link. Only tests call it: the program writes the pieces.
std::string make_hyperlink(std::string_view url, std::string_view text);

}  // namespace testing_only

}  // namespace regscope
