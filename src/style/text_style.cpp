#include "style/text_style.hpp"

#include <limits>

#include "style/color_switch.hpp"

namespace regscope {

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
  return foreground_code(color) + 10;
}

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

std::string opening_sequence(const TextStyle& style, bool truecolor) {
  if (style.empty()) return {};
  std::string codes;
  auto add = [&codes](std::string_view code) {
    if (!codes.empty()) codes += ';';
    codes += code;
  };
  if (style.bold) add("1");
  if (style.underline) add("4");
  if (style.italic) add("3");
  if (style.background) add(std::to_string(background_code(*style.background)));
  if (const auto* ansi = std::get_if<AnsiColor>(&style.foreground)) {
    add(std::to_string(foreground_code(*ansi)));
  } else if (const auto* rgb = std::get_if<Rgb>(&style.foreground)) {
    if (truecolor) {
      add("38;2;" + std::to_string(rgb->red) + ";" + std::to_string(rgb->green) + ";" +
          std::to_string(rgb->blue));
    } else {
      add(std::to_string(foreground_code(nearest_ansi_color(*rgb))));
    }
  }
  return "\x1b[" + codes + "m";
}

std::string styled(std::string_view text, const TextStyle& style, const StyleSettings& settings) {
  if (!settings.color || style.empty()) return std::string(text);
  static constexpr std::string_view kReset = "\x1b[0m";
  const std::string open = opening_sequence(style, settings.truecolor);
  std::string out = open;
  out.reserve(text.size() + 2 * open.size() + kReset.size());
  size_t start = 0;
  for (size_t reset = text.find(kReset); reset != std::string_view::npos;
       reset = text.find(kReset, start)) {
    out += text.substr(start, reset + kReset.size() - start);
    out += open;
    start = reset + kReset.size();
  }
  out += text.substr(start);
  out += kReset;
  return out;
}

std::string styled(std::string_view text, const TextStyle& style) {
  return styled(text, style, style_settings());
}

}  // namespace regscope
