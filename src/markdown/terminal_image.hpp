#pragma once

// Draws decoded pictures for the terminal with chafa: the iTerm2 inline-image
// protocol where the terminal has it, else the Kitty graphics protocol, else
// coloured half blocks ("▀", "▄"). Never sixels.
//
// A picture is drawn where the text stands, in the flow of the output: its
// drawing holds no cursor movement, starts on a line of its own and ends
// with a line feed, so what follows comes below it and nothing printed
// before it is ever covered. It takes the same cells whichever protocol
// draws it.

#include <string>

#include "markdown/image_decoding.hpp"
#include "text/environment.hpp"
#include "text/result.hpp"

namespace regscope {

// The terminal's size in cells: no picture is wider or taller.
struct TerminalSize {
  int columns = 80;
  int rows = 24;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// Sizes beyond this are taken as this: the cells a picture takes, and with
// them what is written for it, stay bounded whatever the terminal says.
inline constexpr int MAX_TERMINAL_CELLS_ACROSS = 1000;

// The size of the terminal on `fd`; where `fd` is no terminal (output to a
// file or a pipe), COLUMNS and LINES from `env`, else 80 x 24.
TerminalSize measure_terminal(int fd, const EnvLookup& env);

struct ImagePrintSettings {
  TerminalSize terminal;
  bool truecolor = false;
  bool use_iterm = true;
  bool use_kitty = true;
  // Always so, hence no switches: nothing of a picture is transparent, and
  // sixels are never used.
};

// The settings for every drawing on a terminal of `terminal`'s size; true
// colour as for styled text (decide_truecolor).
ImagePrintSettings image_print_settings(const EnvLookup& env, TerminalSize terminal);

enum class PictureProtocol { Iterm, Kitty, Symbols };

namespace testing_only {

// The protocol used for the terminal that `env` describes: TERM,
// TERM_PROGRAM, LC_TERMINAL and the few others chafa recognises terminals by.
// Only tests call it: print_image makes the same choice as it draws.
PictureProtocol picture_protocol(const EnvLookup& env, const ImagePrintSettings& settings);

}  // namespace testing_only

// The cells a width x height picture takes: a column per pixel and a row per
// two pixel rows, as half blocks show it, scaled down with its shape kept
// where that is wider or taller than the terminal. Every protocol takes
// these cells; Kitty and iTerm2 fill them with the picture's pixels.
struct CellSize {
  int columns = 0;
  int rows = 0;
  friend bool operator==(const CellSize&, const CellSize&) = default;
};
CellSize fitted_cell_size(int width, int height, const TerminalSize& terminal);

// The pixels that a pixel protocol sends for each cell, across (down, twice
// as many): the picture's own pixels where it is drawn at its size, more
// per cell where it was scaled down, up to a sharp 10 x 20, and never more
// than MAX_SENT_PIXELS in all.
int pixels_per_cell(int width, const CellSize& cells);
inline constexpr int MAX_CELL_PIXELS_ACROSS = 10;
inline constexpr long MAX_SENT_PIXELS = 1L << 20;

// Whether pictures can be drawn: chafa is opened on the first call, and the
// reason when it cannot be had.
Result<void> pictures_drawable();

// Appends the picture's drawing to `output`: a line feed first unless
// `output` is empty or ends a line, then the picture, then a line feed;
// nothing without chafa (pictures_drawable).
void print_image(const DecodedImage& image, const ImagePrintSettings& settings,
                 const EnvLookup& env, std::string& output);

}  // namespace regscope
