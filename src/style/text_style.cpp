/*
 * Turns a TextStyle into an SGR escape sequence and wraps text in it. The opening is built from
 * the style's attributes and colours, an RGB foreground falling back to the nearest of the sixteen
 * ANSI colours without truecolor. Text then follows, with the opening repeated after each reset
 * inside it, and a final reset. Callers may pass a style or an opening built beforehand; an empty
 * one leaves the text bare.
 */
#include "style/text_style.hpp"

#include <charconv>
#include <limits>

#include "style/color_switch.hpp"
#include "text/escape_sequences.hpp"

namespace regscope {

// foreground_code() uses the enumerator's value as the index, so the rows must stand in the order
// of those values.
const std::array<AnsiColorInfo, 16> ANSI_COLORS = {{
    {AnsiColor::Black, 30, {0, 0, 0}},
    {AnsiColor::Red, 31, {205, 0, 0}},
    {AnsiColor::Green, 32, {0, 205, 0}},
    {AnsiColor::Yellow, 33, {205, 205, 0}},
    {AnsiColor::Blue, 34, {0, 0, 238}},
    {AnsiColor::Magenta, 35, {205, 0, 205}},
    {AnsiColor::Cyan, 36, {0, 205, 205}},
    {AnsiColor::White, 37, {229, 229, 229}},
    {AnsiColor::BrightBlack, 90, {127, 127, 127}},
    {AnsiColor::BrightRed, 91, {255, 0, 0}},
    {AnsiColor::BrightGreen, 92, {0, 255, 0}},
    {AnsiColor::BrightYellow, 93, {255, 255, 0}},
    {AnsiColor::BrightBlue, 94, {92, 92, 255}},
    {AnsiColor::BrightMagenta, 95, {255, 0, 255}},
    {AnsiColor::BrightCyan, 96, {0, 255, 255}},
    {AnsiColor::BrightWhite, 97, {255, 255, 255}},
}};

int foreground_code(AnsiColor color) {
  return ANSI_COLORS[static_cast<size_t>(color)].foreground_code;
}

int background_code(AnsiColor color) {
  // Each background code lies ten above its foreground: red 31 becomes 41, bright red 91 becomes
  // 101.
  return foreground_code(color) + 10;
}

// Compares squared distances, which order the colours as the distances themselves would. {250, 10,
// 10} is 225 from bright red and 2225 from red, so bright red wins. On a tie the earlier row
// stays.
AnsiColor nearest_ansi_color(Rgb rgb) {
  AnsiColor best = ANSI_COLORS[0].color;
  long best_distance = std::numeric_limits<long>::max();
  for (const auto& info : ANSI_COLORS) {
    const long dr = long{rgb.red} - info.reference.red;
    const long dg = long{rgb.green} - info.reference.green;
    const long db = long{rgb.blue} - info.reference.blue;
    const long distance = dr * dr + dg * dg + db * db;
    if (distance < best_distance) {
      best_distance = distance;
      best = info.color;
    }
  }
  return best;
}

namespace {

// `first` belongs to the caller and is passed through a whole sequence, so semicolons fall only
// between codes.
void append_code(std::string& out, int code, bool& first) {
  if (!first) out += ';';
  first = false;
  char digits[4];
  // to_chars writes no terminating null; the end it returns bounds the append.
  const auto end = std::to_chars(digits, digits + sizeof digits, code).ptr;
  out.append(digits, end);
}

}  // namespace

void append_opening_sequence(std::string& out, const TextStyle& style, bool truecolor) {
  // A sequence without codes would itself act as a reset, so an empty style writes nothing.
  if (style.empty()) return;
  out += CSI;
  bool first = true;
  if (style.bold) append_code(out, 1, first);
  if (style.underline) append_code(out, 4, first);
  if (style.italic) append_code(out, 3, first);
  if (style.background) append_code(out, background_code(*style.background), first);
  if (const auto* ansi = std::get_if<AnsiColor>(&style.foreground)) {
    append_code(out, foreground_code(*ansi), first);
  } else if (const auto* rgb = std::get_if<Rgb>(&style.foreground)) {
    // {250, 10, 10} gives "38;2;250;10;10" here and "91" in the other branch.
    if (truecolor) {
      append_code(out, 38, first);
      append_code(out, 2, first);
      append_code(out, rgb->red, first);
      append_code(out, rgb->green, first);
      append_code(out, rgb->blue, first);
    } else {
      append_code(out, foreground_code(nearest_ansi_color(*rgb)), first);
    }
  }
  out += 'm';
}

std::string opening_sequence(const TextStyle& style, bool truecolor) {
  std::string sequence;
  append_opening_sequence(sequence, style, truecolor);
  return sequence;
}

namespace {

// What follows the opening sequence: the text, the opening again after each
// reset inside it (which would end the style early), and the reset.
void append_text_and_reset(std::string& out, std::string_view text, std::string_view opening) {
  // The opening must already be in `out`. With R for the reset and O for the opening, "aRb" is
  // written as "aROb" and then R.
  size_t start = 0;
  for (size_t reset = text.find(SGR_RESET); reset != std::string_view::npos;
       reset = text.find(SGR_RESET, start)) {
    out += text.substr(start, reset + SGR_RESET.size() - start);
    out += opening;
    start = reset + SGR_RESET.size();
  }
  out += text.substr(start);
  out += SGR_RESET;
}

}  // namespace

void append_styled(std::string& out, std::string_view text, const TextStyle& style,
                   const StyleSettings& settings) {
  if (!settings.color || style.empty()) {
    out += text;
    return;
  }
  // `out` may already hold the caller's text; this offset lets the opening alone be copied out
  // below.
  const size_t open_start = out.size();
  append_opening_sequence(out, style, settings.truecolor);
  // A copy of the opening, as `out` may move while it grows.
  append_text_and_reset(out, text, std::string(out, open_start));
}

void append_styled(std::string& out, std::string_view text, std::string_view opening) {
  if (opening.empty()) {
    out += text;
    return;
  }
  out += opening;
  append_text_and_reset(out, text, opening);
}

// For callers that have already written `opening` to `out`: it is not written again at the start,
// only after inner resets.
void append_styled_after_opening(std::string& out, std::string_view text,
                                 std::string_view opening) {
  if (opening.empty()) {
    out += text;
    return;
  }
  append_text_and_reset(out, text, opening);
}

std::string styled(std::string_view text, const TextStyle& style, const StyleSettings& settings) {
  std::string out;
  // Room for the escape sequences around the text; more of them merely make the string grow.
  if (settings.color && !style.empty()) out.reserve(text.size() + 32);
  append_styled(out, text, style, settings);
  return out;
}

std::string styled(std::string_view text, const TextStyle& style) {
  return styled(text, style, style_settings());
}

}  // namespace regscope
