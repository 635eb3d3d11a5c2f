// Markdown detection on any answer. Besides the sanitizers, it checks that
// the decision only ever grows with the text: appending a plain line to a
// Markdown answer cannot make it plain (every pattern is searched for
// anywhere, and "^" anchors at the start alone).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "markdown/markdown_detection.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (regscope::is_markdown(text) && !regscope::is_markdown(text + "\nplain line")) std::abort();
  return 0;
}
