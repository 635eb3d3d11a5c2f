#pragma once

// The terminal style vocabulary: every coloured piece of output is made by
// `styled` from a `TextStyle`, as SGR escape sequences (ECMA-48).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace regscope {

enum class AnsiColor : uint8_t {
  Black,
  Red,
  Green,
  Yellow,
  Blue,
  Magenta,
  Cyan,
  White,
  BrightBlack,
  BrightRed,
  BrightGreen,
  BrightYellow,
  BrightBlue,
  BrightMagenta,
  BrightCyan,
  BrightWhite,
};

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct AnsiColorInfo {
  AnsiColor color;
  int foreground_code;
  Rgb reference;  // used to reduce 24-bit colours to these sixteen
};

// The sixteen colours in reduction order: on a tie the earlier one wins.
extern const std::array<AnsiColorInfo, 16> ANSI_COLORS;

int foreground_code(AnsiColor color);
int background_code(AnsiColor color);

// The colour among the sixteen with the smallest sum of squared channel
// differences; the first in ANSI_COLORS on a tie.
AnsiColor nearest_ansi_color(Rgb rgb);

struct TextStyle {
  std::variant<std::monostate, AnsiColor, Rgb> foreground;
  std::optional<AnsiColor> background;
  bool bold = false;
  bool underline = false;
  bool italic = false;

  static TextStyle fg(AnsiColor color) { return TextStyle{color, std::nullopt}; }
  static TextStyle fg(Rgb color) { return TextStyle{color, std::nullopt}; }
  TextStyle with_bold() const {
    TextStyle s = *this;
    s.bold = true;
    return s;
  }
  TextStyle with_underline() const {
    TextStyle s = *this;
    s.underline = true;
    return s;
  }
  TextStyle with_italic() const {
    TextStyle s = *this;
    s.italic = true;
    return s;
  }
  TextStyle on(AnsiColor color) const {
    TextStyle s = *this;
    s.background = color;
    return s;
  }
  bool empty() const {
    return std::holds_alternative<std::monostate>(foreground) && !background && !bold &&
           !underline && !italic;
  }
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// Whether escape sequences are written at all, and whether 24-bit colours
// are written as such or reduced to the sixteen.
struct StyleSettings {
  bool color = false;
  bool truecolor = false;
};

// The SGR opening sequence of a style ("" for an empty style).
std::string opening_sequence(const TextStyle& style, bool truecolor);

// Appends the opening sequence to `out`, without building it apart.
void append_opening_sequence(std::string& out, const TextStyle& style, bool truecolor);

// `text` wrapped in the style's opening sequence and "\e[0m"; the opening is
// written again after every "\e[0m" inside `text`, so an inner reset does not
// end the outer style. Unchanged when colour is off or the style is empty.
std::string styled(std::string_view text, const TextStyle& style, const StyleSettings& settings);

// The same with the process-wide settings (`style_settings()`).
std::string styled(std::string_view text, const TextStyle& style);

// Appends what `styled` returns to `out`: large outputs are written into
// one buffer instead of being joined from pieces.
void append_styled(std::string& out, std::string_view text, const TextStyle& style,
                   const StyleSettings& settings);

// The same with the opening sequence made beforehand (what
// opening_sequence gives, or "" when colour is off), for a style used over
// and over.
void append_styled(std::string& out, std::string_view text, std::string_view opening);

// What append_styled writes after the opening: for a caller that wrote the
// opening itself, joined to what comes before it.
void append_styled_after_opening(std::string& out, std::string_view text, std::string_view opening);

}  // namespace regscope
