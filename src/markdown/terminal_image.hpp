#pragma once

// Draws decoded pictures on the terminal with chafa: the iTerm2 inline-image
// protocol where the terminal has it, else the Kitty graphics protocol, else
// coloured half blocks ("▀", "▄"). Never sixels.

#include <iosfwd>

#include "markdown/image_decoding.hpp"
#include "text/environment.hpp"
#include "text/result.hpp"

namespace regscope {

struct ImagePrintSettings {
  int width = 80;   // terminal columns of the box the picture is fitted into
  int height = 24;  // terminal rows of that box
  // Drawn from this cell of the screen, not at the cursor.
  int column = 0;
  int row = 0;
  bool truecolor = false;
  bool use_iterm = true;
  bool use_kitty = true;
  // Always so, hence no switches: nothing of a picture is transparent, the
  // cursor is left after the picture, and sixels are never used.
};

// The settings for every drawing; true colour as for styled text
// (decide_truecolor).
ImagePrintSettings image_print_settings(const EnvLookup& env);

enum class PictureProtocol { Iterm, Kitty, Symbols };

namespace testing_only {

// The protocol used for the terminal that `env` describes: TERM,
// TERM_PROGRAM, LC_TERMINAL and the few others chafa recognises terminals by.
// Only tests call it: print_image makes the same choice as it draws.
PictureProtocol picture_protocol(const EnvLookup& env, const ImagePrintSettings& settings);

}  // namespace testing_only

// The size in cells of a width x height picture fitted into the settings'
// box, keeping its shape on cells twice as tall as wide, and never larger
// than the picture itself: a cell shows 1 x 2 pixels in half blocks and
// 10 x 20 pixels with the iTerm or Kitty protocol. What is written grows
// with the cells (with a pixel protocol, four bytes per pixel of them), so
// a one-pixel picture costs one cell, not a screenful.
struct CellSize {
  int columns = 0;
  int rows = 0;
  friend bool operator==(const CellSize&, const CellSize&) = default;
};
CellSize fitted_cell_size(int width, int height, const ImagePrintSettings& settings,
                          PictureProtocol protocol);

// Writes the picture to `out` at the settings' position, followed by a line
// feed. Fails when the terminal stream fails.
Result<void> print_image(const DecodedImage& image, const ImagePrintSettings& settings,
                         const EnvLookup& env, std::ostream& out);

}  // namespace regscope
