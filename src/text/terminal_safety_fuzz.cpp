// The neutraliser on any answer: what it returns is safe to print, and
// neutralising twice changes nothing more.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "text/output_safety.hpp"
#include "text/terminal_safety.hpp"
#include "text/text.hpp"

using namespace regscope;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string answer(reinterpret_cast<const char*>(data), size);
  if (!is_valid_utf8(answer)) return 0;
  const std::string neutral = neutralize_controls(answer);
  if (check_output_safety(neutral)) std::abort();
  if (!is_valid_utf8(neutral)) std::abort();
  if (neutralize_controls(neutral) != neutral) std::abort();
  return 0;
}
