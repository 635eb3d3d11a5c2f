#pragma once

// Drawing a picture file into the rendered text, behind a small interface
// so that the renderer can be tested without decoding pictures.

#include <cstdint>
#include <string>
#include <vector>

#include "markdown/picture_budget.hpp"
#include "markdown/terminal_image.hpp"
#include "text/result.hpp"

namespace regscope {

class ImageDisplay {
 public:
  virtual ~ImageDisplay() = default;
  // Draws the picture in the file at `path` at the end of `output`, where
  // the text has come to, taking the pixels its header declares from
  // `budget` before decoding it. Fails, leaving `output` as it was, when the
  // path names no regular file, the file cannot be read, its format is not
  // recognised, the budget has not that many pixels left, the picture cannot
  // be decoded or memory runs out.
  virtual Result<void> display_image_file(const std::string& path, PictureBudget& budget,
                                          std::string& output) = 0;
};

// Reads and decodes pictures, and draws them for a terminal.
class TerminalImageDisplay : public ImageDisplay {
 public:
  // `env` tells which terminal this is (see terminal_image.hpp), `terminal`
  // its size.
  TerminalImageDisplay(EnvLookup env, TerminalSize terminal);

  Result<void> display_image_file(const std::string& path, PictureBudget& budget,
                                  std::string& output) override;

 private:
  EnvLookup env_;
  ImagePrintSettings settings_;
};

// The whole content of the regular file at `path`. Anything else (a
// directory, a device, a pipe) fails like a missing file, without blocking.
Result<std::vector<uint8_t>> read_picture_file(const std::string& path);

}  // namespace regscope
