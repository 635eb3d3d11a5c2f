#pragma once

// The terminal styles of rendered Markdown and of the image notes in it.

#include <array>

#include "style/text_style.hpp"

namespace regscope {

// The one style of the program with a background: code on black.
inline const TextStyle CODE_STYLE = TextStyle::fg(AnsiColor::BrightWhite).on(AnsiColor::Black);

// Indexed by heading level - 1.
inline const std::array<TextStyle, 6> HEADING_STYLES = {
    TextStyle::fg(AnsiColor::BrightWhite).with_bold(),
    TextStyle::fg(AnsiColor::BrightCyan).with_bold(),
    TextStyle::fg(AnsiColor::BrightGreen).with_bold(),
    TextStyle::fg(AnsiColor::BrightYellow).with_bold(),
    TextStyle::fg(AnsiColor::BrightMagenta).with_bold(),
    TextStyle::fg(AnsiColor::BrightBlue).with_bold(),
};

inline const TextStyle STRONG_STYLE = TextStyle{}.with_bold();
inline const TextStyle EMPHASIS_STYLE = TextStyle{}.with_italic();
inline const TextStyle LINK_STYLE = TextStyle::fg(AnsiColor::BrightBlue).with_underline();
inline const TextStyle MUTED_STYLE = TextStyle::fg(AnsiColor::BrightBlack);
// Image titles.
inline const TextStyle IMAGE_TITLE_STYLE = TextStyle::fg(AnsiColor::BrightGreen);

}  // namespace regscope
