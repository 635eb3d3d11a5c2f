// The neutraliser on any bytes, well-formed UTF-8 or not (headers, URLs and
// library texts reach it undecoded): what it returns is safe to print and
// well-formed, neutralising twice changes nothing more, and the quick scan
// never passes what neutralising changes.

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
  const std::string neutral = neutralize_controls(answer);
  if (neutral != answer && !may_need_neutralizing(answer)) std::abort();
  if (check_output_safety(neutral)) std::abort();
  if (!is_valid_utf8(neutral)) std::abort();
  if (neutralize_controls(neutral) != neutral) std::abort();
  return 0;
}
