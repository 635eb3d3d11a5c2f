// The strict Base64 decoder on any payload a data URL may carry.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "markdown/base64.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view encoded(reinterpret_cast<const char*>(data), size);
  auto decoded = regscope::decode_base64(encoded);
  // Canonical input only: length a multiple of four, three bytes per four.
  if (decoded.ok() && (size % 4 != 0 || decoded.value().size() > size / 4 * 3)) std::abort();
  return 0;
}
