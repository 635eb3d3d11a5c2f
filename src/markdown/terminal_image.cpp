#include "markdown/terminal_image.hpp"

#include <chafa.h>

#include <sys/ioctl.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "style/color_switch.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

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
struct FreeGString {
  void operator()(GString* text) const { g_string_free(text, TRUE); }
};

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

// A size from the environment: a decimal number of cells, else nothing.
std::optional<int> cells_from(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  int cells = 0;
  const char* end = value->data() + value->size();
  const auto [stop, error] = std::from_chars(value->data(), end, cells);
  if (error != std::errc() || stop != end || cells <= 0) return std::nullopt;
  return cells;
}

int within_bounds(int cells) {
  return std::min(cells, MAX_TERMINAL_CELLS_ACROSS);
}

}  // namespace

TerminalSize measure_terminal(int fd, const EnvLookup& env) {
  TerminalSize size;
  winsize window{};
  if (::ioctl(fd, TIOCGWINSZ, &window) == 0 && window.ws_col > 0 && window.ws_row > 0) {
    size = {window.ws_col, window.ws_row};
  } else {
    size.columns = cells_from(env("COLUMNS")).value_or(size.columns);
    size.rows = cells_from(env("LINES")).value_or(size.rows);
  }
  return {within_bounds(size.columns), within_bounds(size.rows)};
}

ImagePrintSettings image_print_settings(const EnvLookup& env, TerminalSize terminal) {
  ImagePrintSettings settings;
  settings.terminal = terminal;
  // Pictures and styled text agree on what the terminal can show.
  settings.truecolor = decide_truecolor(env);
  return settings;
}

PictureProtocol testing_only::picture_protocol(const EnvLookup& env,
                                               const ImagePrintSettings& settings) {
  TermInfoRef info(detect_terminal(env));
  return protocol_of(info.ptr, settings);
}

CellSize fitted_cell_size(int width, int height, const TerminalSize& terminal) {
  const int columns_room = std::max(terminal.columns, 1);
  const int rows_room = std::max(terminal.rows, 1);
  if (width <= 0 || height <= 0) return {1, 1};
  // Half blocks show a pixel per half cell: the picture is width x height
  // half cells, and only shrinks, keeping its shape, to fit the terminal.
  const double scale =
      std::min({1.0, static_cast<double>(columns_room) / width, 2.0 * rows_room / height});
  const auto columns = static_cast<int>(std::lround(width * scale));
  const auto rows = static_cast<int>(std::lround(height * scale / 2.0));
  return {std::clamp(columns, 1, columns_room), std::clamp(rows, 1, rows_room)};
}

int pixels_per_cell(int width, const CellSize& cells) {
  int across = std::clamp(width / std::max(cells.columns, 1), 1, MAX_CELL_PIXELS_ACROSS);
  const long cell_count = static_cast<long>(cells.columns) * cells.rows;
  while (across > 1 && cell_count * across * across * 2 > MAX_SENT_PIXELS) --across;
  return across;
}

void print_image(const DecodedImage& image, const ImagePrintSettings& settings,
                 const EnvLookup& env, std::string& output) {
  TermInfoRef info(detect_terminal(env));
  const PictureProtocol protocol = protocol_of(info.ptr, settings);
  // Sequences the detected terminal lacks (colours) come from chafa's
  // fallback; the protocol was chosen before, so this adds no sixels.
  TermInfoRef fallback(chafa_term_db_get_fallback_info(chafa_term_db_get_default()));
  chafa_term_info_supplement(info.ptr, fallback.ptr);

  const CellSize cells = fitted_cell_size(image.width, image.height, settings.terminal);
  const int across = pixels_per_cell(image.width, cells);
  ConfigRef config(chafa_canvas_config_new());
  chafa_canvas_config_set_geometry(config.ptr, cells.columns, cells.rows);
  // A pixel protocol sends cells x this many pixels and has the terminal
  // stretch them over the cells.
  chafa_canvas_config_set_cell_geometry(config.ptr, across, 2 * across);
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
  const std::unique_ptr<GString, FreeGString> drawing(chafa_canvas_print(canvas.ptr, info.ptr));
  // Built whole before it is added, so that a failed allocation leaves
  // `output` as it was.
  std::string sequence;
  if (!output.empty() && output.back() != '\n') sequence += '\n';
  sequence.append(drawing->str, drawing->len);
  sequence += emitted(chafa_term_info_emit_reset_attributes, info.ptr);
  sequence += '\n';
  output += sequence;
}

}  // namespace regscope
