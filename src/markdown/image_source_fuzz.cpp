// The data URL parser on any image destination. Besides the sanitizers, it
// checks what a parsed URL promises: a subtype that is safe as a file name
// extension, a payload of at least one character, both taken from the
// destination as one "data:image/<subtype>;base64,<payload>" run.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "markdown/image_source.hpp"

namespace {

bool is_safe_extension(std::string_view subtype) {
  if (subtype.empty() || subtype.find("..") != std::string_view::npos) return false;
  for (const char c : subtype) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!allowed) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view destination(reinterpret_cast<const char*>(data), size);
  const auto url = regscope::parse_data_url(destination);
  if (!url) return 0;
  if (!is_safe_extension(url->subtype) || url->payload.empty()) std::abort();
  const char* begin = destination.data();
  const char* end = begin + destination.size();
  if (url->subtype.data() < begin || url->payload.data() + url->payload.size() > end) std::abort();
  const std::string run =
      "data:image/" + std::string(url->subtype) + ";base64," + std::string(url->payload);
  if (destination.find(run) == std::string_view::npos) std::abort();
  return 0;
}
