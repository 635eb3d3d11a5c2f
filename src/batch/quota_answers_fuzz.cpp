// Any answer to the quota matcher: the phrase it names is a row of the
// table, the wait it reads is bounded, letter case changes nothing, and
// nothing past the head is read.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "batch/quota_answers.hpp"
#include "text/ascii.hpp"
#include "text/text.hpp"

using namespace regscope;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string answer(reinterpret_cast<const char*>(data), size);
  // The transport refuses anything else.
  if (!is_valid_utf8(answer)) return 0;
  const auto found = quota_answer(answer);
  if (found) {
    bool listed = false;
    for (const QuotaPhrase& row : quota_phrases()) listed = listed || row.phrase == found->phrase;
    if (!listed) std::abort();
    if (found->wait && (found->wait->count() < 0 || found->wait->count() > 24 * 3600)) std::abort();
  }
  const auto shouted = quota_answer(ascii_upper(answer));
  if (shouted.has_value() != found.has_value()) std::abort();
  if (found && (shouted->phrase != found->phrase || shouted->wait != found->wait)) std::abort();
  if (answer.size() <= QUOTA_HEAD_BYTES) {
    const auto longer =
        quota_answer(answer + "\n" + std::string(QUOTA_HEAD_BYTES, 'x') + "\nlimit exceeded\n");
    if (longer.has_value() != found.has_value()) std::abort();
  }
  return 0;
}
