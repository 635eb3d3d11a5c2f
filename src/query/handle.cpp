#include "query/handle.hpp"

#include "text/text.hpp"

namespace regscope {

bool looks_like_handle(std::string_view text) {
  if (text.empty() || contains(text, ".") || contains(text, "/") || contains(text, ":")) {
    return false;
  }
  const size_t dash = text.rfind('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == text.size()) return false;
  return !starts_with(to_lower(text), "xn--");
}

}  // namespace regscope
