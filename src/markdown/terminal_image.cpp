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
#include "text/shared_library.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

// chafa, with GLib under it, is opened when a picture is first drawn:
// most lookups draw none. Every function called, X(name) for
// `chafa_name`, and GLib's one.
#define REGSCOPE_CHAFA_FUNCTIONS(X)  \
  X(canvas_config_new)               \
  X(canvas_config_set_canvas_mode)   \
  X(canvas_config_set_cell_geometry) \
  X(canvas_config_set_geometry)      \
  X(canvas_config_set_pixel_mode)    \
  X(canvas_config_set_symbol_map)    \
  X(canvas_config_unref)             \
  X(canvas_draw_all_pixels)          \
  X(canvas_new)                      \
  X(canvas_print)                    \
  X(canvas_unref)                    \
  X(symbol_map_add_by_tags)          \
  X(symbol_map_new)                  \
  X(symbol_map_unref)                \
  X(term_db_detect)                  \
  X(term_db_get_default)             \
  X(term_db_get_fallback_info)       \
  X(term_info_emit_reset_attributes) \
  X(term_info_have_seq)              \
  X(term_info_supplement)            \
  X(term_info_unref)

struct ChafaLibrary {
#define REGSCOPE_CHAFA_MEMBER(name) decltype(&::chafa_##name) name = nullptr;
  REGSCOPE_CHAFA_FUNCTIONS(REGSCOPE_CHAFA_MEMBER)
#undef REGSCOPE_CHAFA_MEMBER
  decltype(&::g_string_free) string_free = nullptr;
};

const Result<ChafaLibrary>& chafa_library() {
  static const Result<ChafaLibrary> opened = open_function_table<ChafaLibrary>(
      "libchafa.so.0", [](const SharedLibrary& library, ChafaLibrary& chafa, std::string& missing) {
#define REGSCOPE_CHAFA_FIND(name) library.find("chafa_" #name, chafa.name, missing);
        REGSCOPE_CHAFA_FUNCTIONS(REGSCOPE_CHAFA_FIND)
#undef REGSCOPE_CHAFA_FIND
        // GLib is chafa's own dependency: found through chafa.
        library.find("g_string_free", chafa.string_free, missing);
      });
  return opened;
}

// Owns a GLib-style reference.
template <class T>
struct Ref {
  T* ptr;
  void (*unref)(T*);
  Ref(T* p, void (*release)(T*)) : ptr(p), unref(release) {}
  ~Ref() {
    if (ptr != nullptr) unref(ptr);
  }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
};
using TermInfoRef = Ref<ChafaTermInfo>;
using ConfigRef = Ref<ChafaCanvasConfig>;
using CanvasRef = Ref<ChafaCanvas>;
using SymbolMapRef = Ref<ChafaSymbolMap>;
struct FreeGString {
  const ChafaLibrary* chafa;
  void operator()(GString* text) const { chafa->string_free(text, TRUE); }
};

// The variables chafa's terminal database recognises a terminal by.
constexpr std::array<const char*, 9> TERMINAL_VARIABLES = {
    "TERM", "COLORTERM",     "TERM_PROGRAM", "LC_TERMINAL", "VTE_VERSION", "KONSOLE_VERSION",
    "TMUX", "TERMINAL_NAME", "CTX_BACKEND",
};

// chafa's terminal database, asked with `env` rather than the process's own
// environment, so tests can name any terminal.
ChafaTermInfo* detect_terminal(const ChafaLibrary& chafa, const EnvLookup& env) {
  std::vector<std::string> entries;
  for (const char* name : TERMINAL_VARIABLES) {
    if (auto value = env(name)) entries.push_back(std::string(name) + "=" + *value);
  }
  std::vector<gchar*> envp;
  for (auto& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);
  return chafa.term_db_detect(chafa.term_db_get_default(), envp.data());
}

PictureProtocol protocol_of(const ChafaLibrary& chafa, ChafaTermInfo* info,
                            const ImagePrintSettings& settings) {
  if (settings.use_iterm && chafa.term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE)) {
    return PictureProtocol::Iterm;
  }
  if (settings.use_kitty &&
      chafa.term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1)) {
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

Result<void> pictures_drawable() {
  const auto& library = chafa_library();
  if (!library) {
    return wrap_error(
        "Pictures cannot be drawn: libchafa cannot be loaded: " + library.error().message,
        library.error());
  }
  return {};
}

PictureProtocol testing_only::picture_protocol(const EnvLookup& env,
                                               const ImagePrintSettings& settings) {
  const auto& library = chafa_library();
  if (!library) return PictureProtocol::Symbols;
  const ChafaLibrary& chafa = library.value();
  TermInfoRef info(detect_terminal(chafa, env), chafa.term_info_unref);
  return protocol_of(chafa, info.ptr, settings);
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
  const auto& library = chafa_library();
  if (!library) return;
  const ChafaLibrary& chafa = library.value();
  TermInfoRef info(detect_terminal(chafa, env), chafa.term_info_unref);
  const PictureProtocol protocol = protocol_of(chafa, info.ptr, settings);
  // Sequences the detected terminal lacks (colours) come from chafa's
  // fallback; the protocol was chosen before, so this adds no sixels.
  TermInfoRef fallback(chafa.term_db_get_fallback_info(chafa.term_db_get_default()),
                       chafa.term_info_unref);
  chafa.term_info_supplement(info.ptr, fallback.ptr);

  const CellSize cells = fitted_cell_size(image.width, image.height, settings.terminal);
  const int across = pixels_per_cell(image.width, cells);
  ConfigRef config(chafa.canvas_config_new(), chafa.canvas_config_unref);
  chafa.canvas_config_set_geometry(config.ptr, cells.columns, cells.rows);
  // A pixel protocol sends cells x this many pixels and has the terminal
  // stretch them over the cells.
  chafa.canvas_config_set_cell_geometry(config.ptr, across, 2 * across);
  chafa.canvas_config_set_pixel_mode(config.ptr, pixel_mode_of(protocol));
  chafa.canvas_config_set_canvas_mode(
      config.ptr, settings.truecolor ? CHAFA_CANVAS_MODE_TRUECOLOR : CHAFA_CANVAS_MODE_INDEXED_240);
  SymbolMapRef symbols(chafa.symbol_map_new(), chafa.symbol_map_unref);
  // chafa calls the upper and lower half blocks ("▀", "▄") its "vhalf" symbols.
  chafa.symbol_map_add_by_tags(symbols.ptr, CHAFA_SYMBOL_TAG_VHALF);
  chafa.canvas_config_set_symbol_map(config.ptr, symbols.ptr);

  CanvasRef canvas(chafa.canvas_new(config.ptr), chafa.canvas_unref);
  // RGB without alpha: nothing of the picture is transparent.
  chafa.canvas_draw_all_pixels(canvas.ptr, CHAFA_PIXEL_RGB8, image.rgb.data(), image.width,
                               image.height, image.width * 3);
  const std::unique_ptr<GString, FreeGString> drawing(chafa.canvas_print(canvas.ptr, info.ptr),
                                                      FreeGString{&chafa});
  // Built whole before it is added, so that a failed allocation leaves
  // `output` as it was.
  std::string sequence;
  if (!output.empty() && output.back() != '\n') sequence += '\n';
  sequence.append(drawing->str, drawing->len);
  sequence += emitted(chafa.term_info_emit_reset_attributes, info.ptr);
  sequence += '\n';
  output += sequence;
}

}  // namespace regscope
