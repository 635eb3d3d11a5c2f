#include "fields/no_match.hpp"

#include "text/text.hpp"

namespace regscope {
namespace {

// Answers that hold nothing are short; a long one is judged by its start.
constexpr size_t JUDGED_BYTES = 64 * 1024;

}  // namespace

bool says_not_found(std::string_view answer) {
  const std::string lower = to_lower(answer.substr(0, JUDGED_BYTES));
  for (const std::string_view phrase : NO_DATA_PHRASES) {
    if (contains(lower, phrase)) return true;
  }
  for (const std::string_view phrase : UNREGISTERED_PHRASES) {
    if (contains(lower, phrase)) return true;
  }
  return false;
}

}  // namespace regscope
