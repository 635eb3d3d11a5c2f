// Any answer through the Markdown renderer, colour on, pictures on when the
// first byte is odd. Besides the sanitizers, it checks that what is
// rendered is safe to print (with our own colours set aside, no control a
// terminal would obey remains, whatever character references or torn
// sequences the answer holds) and that no answer has more pictures drawn
// than its budget allows.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "markdown/image_display.hpp"
#include "markdown/markdown_renderer.hpp"
#include "style/color_switch.hpp"
#include "text/output_safety.hpp"

namespace {

// Counts the pictures it is asked to draw, and draws none.
class CountingDisplay : public regscope::ImageDisplay {
 public:
  regscope::Result<void> display_image_file(const std::string&, regscope::PictureBudget&,
                                            std::string&) override {
    ++calls;
    return regscope::Error{"not drawn", "fuzzing"};
  }
  unsigned calls = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace regscope;
  static ScopedStyleSettings colour({true, true});
  CountingDisplay display;
  const std::string_view markdown(reinterpret_cast<const char*>(data), size);
  const bool show_images = size > 0 && (data[0] & 1) != 0;
  // Embedded pictures cannot be written there: they take the same budget
  // and leave a note, and no file is made while fuzzing.
  const std::string rendered =
      render_markdown(markdown, show_images, ImageContext{display, "/nonexistent"});
  if (display.calls > MAX_PICTURES_PER_ANSWER) std::abort();
  if (!show_images && display.calls != 0) std::abort();
  if (auto violation = check_output_safety(rendered)) {
    std::fprintf(stderr, "unsafe output: %s\n", violation->c_str());
    std::abort();
  }
  return 0;
}
