#pragma once

// What an image element of a Markdown answer becomes: a one-line
// placeholder, or, when the user asked for images, the picture drawn on the
// terminal (embedded data URLs and local files; web addresses are never
// fetched) plus a note in the text.

#include <string>
#include <string_view>

#include "markdown/image_display.hpp"
#include "text/result.hpp"

namespace regscope {

// Where pictures are drawn and where embedded ones are written first.
struct ImageContext {
  ImageDisplay& display;
  std::string temporary_directory;
};

// Appends the element's text to `output` and may draw on the terminal.
// Fails only with "Failed to decode base64 image data" or "Failed to write
// temporary image file"; every other trouble becomes a note in `output`.
Result<void> render_image(std::string_view destination, std::string_view title, bool show_images,
                          const ImageContext& context, std::string& output);

}  // namespace regscope
