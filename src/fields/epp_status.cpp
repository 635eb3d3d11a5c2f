#include "fields/epp_status.hpp"

#include "text/ascii.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

// Letters only, lower case: the form in which spellings are compared.
std::string letters(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (const char lower = ascii_lower(c); lower >= 'a' && lower <= 'z') {
      out += lower;
    } else if (c != ' ' && c != '-' && c != '_') {
      return {};
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> epp_status(std::string_view text) {
  const std::string wanted = letters(trim(text));
  if (wanted.empty()) return std::nullopt;
  // RDAP writes EPP's "ok" as "active".
  if (wanted == "active") return std::string("ok");
  for (const std::string_view code : EPP_STATUS_CODES) {
    if (letters(code) == wanted) return std::string(code);
  }
  return std::nullopt;
}

std::optional<std::string> whois_status(std::string_view value) {
  const std::string_view trimmed = trim(value);
  if (trimmed.empty()) return std::nullopt;
  const auto pieces = split_whitespace(trimmed);
  // "active" alone is a registry's word of its own, not RDAP's.
  if (auto code = epp_status(pieces.front()); code && letters(pieces.front()) != "active") {
    return code;
  }
  if (auto code = epp_status(trimmed); code && letters(trimmed) != "active") return code;
  return std::string(trimmed);
}

}  // namespace regscope
