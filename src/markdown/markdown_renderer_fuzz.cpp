// Any answer through the Markdown renderer, pictures off and colour on.
// Besides the sanitizers, it checks that what is rendered is safe to print:
// with our own colours set aside, no control a terminal would obey remains,
// whatever character references or torn sequences the answer holds.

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

// With pictures off nothing is ever drawn.
class NoDisplay : public regscope::ImageDisplay {
 public:
  regscope::Result<void> display_image_file(const std::string&) override { std::abort(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace regscope;
  static ScopedStyleSettings colour({true, true});
  static NoDisplay display;
  const std::string_view markdown(reinterpret_cast<const char*>(data), size);
  auto rendered = render_markdown(markdown, false, ImageContext{display, "/nonexistent"});
  // Only pictures can fail a rendering, and they are off.
  if (!rendered.ok()) std::abort();
  if (auto violation = check_output_safety(rendered.value())) {
    std::fprintf(stderr, "unsafe output: %s\n", violation->c_str());
    std::abort();
  }
  return 0;
}
