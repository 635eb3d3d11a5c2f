#pragma once

// Renders a Markdown answer as text for the terminal: headings, emphasis,
// code, quotes, lists, links and rules get terminal styles and a few marker
// characters, HTML tags are dropped, and images are handed to
// image_rendering. The colour switch alone decides whether styles show.

#include <string>
#include <string_view>

#include "markdown/image_rendering.hpp"

namespace regscope {

// The whole rendered text, untrimmed and without a final line feed of its
// own. Pictures are drawn through `images` into the text, where they stand
// in the document; together they keep within one PictureBudget. The caller
// keeps `markdown` within the bounds of markdown_bounds.hpp.
std::string render_markdown(std::string_view markdown, bool show_images,
                            const ImageContext& images);

}  // namespace regscope
