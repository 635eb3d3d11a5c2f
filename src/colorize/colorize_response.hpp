#pragma once

// Client-side colouring of a whole answer, in one of its three modes.

#include <string>
#include <string_view>

namespace regscope {

// `Default`: field colouring, or the BGP table rendering when the answer is
// one. `Mtf`: the hidden flag stripes, with no table detection.
enum class ColorScheme { Default, Mtf };

// The coloured answer, lines joined by "\n" without a final line feed.
std::string colorize_response(std::string_view text, ColorScheme scheme);

}  // namespace regscope
