#pragma once

// Drawing a picture file on the terminal, behind a small interface so that
// the renderer can be tested without a terminal.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "markdown/picture_budget.hpp"
#include "markdown/terminal_image.hpp"
#include "text/result.hpp"

namespace regscope {

class ImageDisplay {
 public:
  virtual ~ImageDisplay() = default;
  // Draws the picture in the file at `path`, taking the pixels its header
  // declares from `budget` before decoding it. Fails when the path names no
  // regular file, the file cannot be read, its format is not recognised, the
  // budget has not that many pixels left, the picture cannot be decoded,
  // memory runs out or the terminal cannot be written.
  virtual Result<void> display_image_file(const std::string& path, PictureBudget& budget) = 0;
};

// Reads, decodes and draws pictures on a terminal stream.
class TerminalImageDisplay : public ImageDisplay {
 public:
  // `env` tells which terminal this is (see terminal_image.hpp).
  TerminalImageDisplay(std::ostream& terminal, EnvLookup env);

  Result<void> display_image_file(const std::string& path, PictureBudget& budget) override;

 private:
  std::ostream& terminal_;
  EnvLookup env_;
  ImagePrintSettings settings_;
};

// The whole content of the regular file at `path`. Anything else (a
// directory, a device, a pipe) fails like a missing file, without blocking.
Result<std::vector<uint8_t>> read_picture_file(const std::string& path);

}  // namespace regscope
