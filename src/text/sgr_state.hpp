#pragma once

// Colours and attributes that an answer sets stay set after we exit unless
// something resets them: a server that ends on "\e[8m" conceals the user's
// prompt. Only SGR sequences (escape_sequences.hpp) count; every other
// escape has been made visible before this point.

#include <string>
#include <string_view>

namespace regscope {

// Whether some attribute is still set at the end of `text`: its last SGR
// sequence that sets anything is not followed by one that resets all
// ("\e[m", "\e[0m", or any whose last effective parameter is 0 or empty).
// Turning single attributes off ("\e[39m", "\e[22m") counts as setting.
bool leaves_attributes_set(std::string_view text);

// `text` with one SGR_RESET added at its end when it leaves attributes set.
std::string reset_attributes_at_end(std::string text);

}  // namespace regscope
