#include "markdown/terminal_image.hpp"

#include <chafa.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "style/color_switch.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

// chafa draws pixel protocols at this many pixels per cell; also the shape
// of a cell that the fitting keeps.
constexpr int CELL_WIDTH_PIXELS = 10;
constexpr int CELL_HEIGHT_PIXELS = 20;

// Owns a GLib-style reference.
template <class T, void (*Unref)(T*)>
struct Ref {
  T* ptr;
  explicit Ref(T* p) : ptr(p) {}
  ~Ref() {
    if (ptr != nullptr) Unref(ptr);
  }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
};
using TermInfoRef = Ref<ChafaTermInfo, chafa_term_info_unref>;
using ConfigRef = Ref<ChafaCanvasConfig, chafa_canvas_config_unref>;
using CanvasRef = Ref<ChafaCanvas, chafa_canvas_unref>;
using SymbolMapRef = Ref<ChafaSymbolMap, chafa_symbol_map_unref>;

// The variables chafa's terminal database recognises a terminal by.
constexpr std::array<const char*, 9> TERMINAL_VARIABLES = {
    "TERM", "COLORTERM",     "TERM_PROGRAM", "LC_TERMINAL", "VTE_VERSION", "KONSOLE_VERSION",
    "TMUX", "TERMINAL_NAME", "CTX_BACKEND",
};

// chafa's terminal database, asked with `env` rather than the process's own
// environment, so tests can name any terminal.
ChafaTermInfo* detect_terminal(const EnvLookup& env) {
  std::vector<std::string> entries;
  for (const char* name : TERMINAL_VARIABLES) {
    if (auto value = env(name)) entries.push_back(std::string(name) + "=" + *value);
  }
  std::vector<gchar*> envp;
  for (auto& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);
  return chafa_term_db_detect(chafa_term_db_get_default(), envp.data());
}

PictureProtocol protocol_of(ChafaTermInfo* info, const ImagePrintSettings& settings) {
  if (settings.use_iterm && chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE)) {
    return PictureProtocol::Iterm;
  }
  if (settings.use_kitty &&
      chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1)) {
    return PictureProtocol::Kitty;
  }
  return PictureProtocol::Symbols;
}

ChafaPixelMode pixel_mode_of(PictureProtocol protocol) {
  switch (protocol) {
    case PictureProtocol::Iterm:
      return CHAFA_PIXEL_MODE_ITERM2;
    case PictureProtocol::Kitty:
      return CHAFA_PIXEL_MODE_KITTY;
    case PictureProtocol::Symbols:
      break;
  }
  return CHAFA_PIXEL_MODE_SYMBOLS;
}

std::string emitted(gchar* (*emit)(const ChafaTermInfo*, gchar*), const ChafaTermInfo* info) {
  gchar buffer[CHAFA_TERM_SEQ_LENGTH_MAX + 1] = {};
  const gchar* end = emit(info, buffer);
  return std::string(buffer, static_cast<size_t>(end - buffer));
}

}  // namespace

ImagePrintSettings image_print_settings(const EnvLookup& env) {
  ImagePrintSettings settings;
  // Pictures and styled text agree on what the terminal can show.
  settings.truecolor = decide_truecolor(env);
  return settings;
}

PictureProtocol testing_only::picture_protocol(const EnvLookup& env,
                                               const ImagePrintSettings& settings) {
  TermInfoRef info(detect_terminal(env));
  return protocol_of(info.ptr, settings);
}

CellSize fitted_cell_size(int width, int height, const ImagePrintSettings& settings,
                          PictureProtocol protocol) {
  if (width <= 0 || height <= 0) return {1, 1};
  // Measured in half cells (a cell is twice as tall as wide), the box is
  // width x 2*height units and the picture keeps its aspect in it; a half
  // cell holds one pixel of half blocks, or 10 x 10 of a pixel protocol.
  const double pixels_per_unit = protocol == PictureProtocol::Symbols ? 1.0 : CELL_WIDTH_PIXELS;
  const double scale = std::min({static_cast<double>(settings.width) / width,
                                 2.0 * settings.height / height, 1.0 / pixels_per_unit});
  const int columns = static_cast<int>(std::lround(width * scale));
  const int rows = static_cast<int>(std::lround(height * scale / 2.0));
  return {std::clamp(columns, 1, settings.width), std::clamp(rows, 1, settings.height)};
}

Result<void> print_image(const DecodedImage& image, const ImagePrintSettings& settings,
                         const EnvLookup& env, std::ostream& out) {
  TermInfoRef info(detect_terminal(env));
  const PictureProtocol protocol = protocol_of(info.ptr, settings);
  // Sequences the detected terminal lacks (colours, cursor moves) come from
  // chafa's fallback; the protocol was chosen before, so this adds no sixels.
  TermInfoRef fallback(chafa_term_db_get_fallback_info(chafa_term_db_get_default()));
  chafa_term_info_supplement(info.ptr, fallback.ptr);

  const CellSize size = fitted_cell_size(image.width, image.height, settings, protocol);
  ConfigRef config(chafa_canvas_config_new());
  chafa_canvas_config_set_geometry(config.ptr, size.columns, size.rows);
  chafa_canvas_config_set_cell_geometry(config.ptr, CELL_WIDTH_PIXELS, CELL_HEIGHT_PIXELS);
  chafa_canvas_config_set_pixel_mode(config.ptr, pixel_mode_of(protocol));
  chafa_canvas_config_set_canvas_mode(
      config.ptr, settings.truecolor ? CHAFA_CANVAS_MODE_TRUECOLOR : CHAFA_CANVAS_MODE_INDEXED_240);
  SymbolMapRef symbols(chafa_symbol_map_new());
  // chafa calls the upper and lower half blocks ("▀", "▄") its "vhalf" symbols.
  chafa_symbol_map_add_by_tags(symbols.ptr, CHAFA_SYMBOL_TAG_VHALF);
  chafa_canvas_config_set_symbol_map(config.ptr, symbols.ptr);

  CanvasRef canvas(chafa_canvas_new(config.ptr));
  // RGB without alpha: nothing of the picture is transparent.
  chafa_canvas_draw_all_pixels(canvas.ptr, CHAFA_PIXEL_RGB8, image.rgb.data(), image.width,
                               image.height, image.width * 3);
  GString* drawing = chafa_canvas_print(canvas.ptr, info.ptr);

  std::string sequence;
  if (settings.column == 0 && settings.row == 0) {
    sequence = emitted(chafa_term_info_emit_cursor_to_top_left, info.ptr);
  } else {
    gchar buffer[CHAFA_TERM_SEQ_LENGTH_MAX + 1] = {};
    const gchar* end = chafa_term_info_emit_cursor_to_pos(
        info.ptr, buffer, static_cast<guint>(settings.column), static_cast<guint>(settings.row));
    sequence.assign(buffer, static_cast<size_t>(end - buffer));
  }
  sequence.append(drawing->str, drawing->len);
  g_string_free(drawing, TRUE);
  sequence += emitted(chafa_term_info_emit_reset_attributes, info.ptr);
  sequence += '\n';

  out.write(sequence.data(), static_cast<std::streamsize>(sequence.size()));
  out.flush();
  if (!out) return Error{"Terminal write failed", "the output stream reported an error"};
  return {};
}

}  // namespace regscope
