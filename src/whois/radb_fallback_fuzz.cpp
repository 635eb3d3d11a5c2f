// Whether an answer carries data decides whether RADB is asked: any answer
// through the judge.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "text/text.hpp"
#include "whois/radb_fallback.hpp"

using namespace regscope;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string answer(reinterpret_cast<const char*>(data), size);
  if (!is_valid_utf8(answer)) return 0;
  const bool empty = is_empty_result(answer);
  // Blank answers and answers that say they found nothing carry no data.
  const bool blank = trim(answer).empty();
  const std::string lower = to_lower(answer);
  const bool says_nothing_found =
      std::any_of(NO_DATA_PHRASES.begin(), NO_DATA_PHRASES.end(),
                  [&](std::string_view phrase) { return contains(lower, phrase); });
  if ((blank || says_nothing_found) && !empty) std::abort();
  return 0;
}
