#pragma once

// What an image element of a Markdown answer becomes: a one-line
// placeholder, or, when the user asked for images, the picture drawn where
// it stands in the text (embedded data URLs and local files; web addresses
// are never fetched), with its title below it.

#include <string>
#include <string_view>

#include "markdown/image_display.hpp"
#include "markdown/picture_budget.hpp"

namespace regscope {

// Where pictures are drawn and where embedded ones are written first.
struct ImageContext {
  ImageDisplay& display;
  std::string temporary_directory;
};

// Appends the element's text, or its drawing, to `output`, taking what it
// draws from `budget`, the budget of the whole answer. Never
// fails: a picture that cannot be shown leaves a note in `output`, such as
// "[Image not shown: LABEL (REASON)]" for one beyond the budget, with
// invalid Base64 or whose temporary file cannot be written. LABEL is the
// title, else "embedded image" or the file's path.
void render_image(std::string_view destination, std::string_view title, bool show_images,
                  const ImageContext& context, PictureBudget& budget, std::string& output);

}  // namespace regscope
