/*
 * Recognises domain status codes by reducing the input and the known codes to bare lower-case
 * letters and comparing those. epp_status does the matching; whois_status and whois_statuses build
 * on it and fall back to the value as written.
 */
#include "fields/epp_status.hpp"

#include "fields/field_values.hpp"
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
      // One other character, such as a digit or a colon, rejects the whole text.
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
  // Built once, on the first call; index i here must stay the index in EPP_STATUS_CODES.
  static const auto spelled = [] {
    std::array<std::string, EPP_STATUS_CODES.size()> all;
    for (size_t i = 0; i < all.size(); ++i) all[i] = letters(EPP_STATUS_CODES[i]);
    return all;
  }();
  for (size_t i = 0; i < spelled.size(); ++i) {
    if (spelled[i] == wanted) return std::string(EPP_STATUS_CODES[i]);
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
  // "client transfer prohibited" matches only here, as its first word alone names no code.
  if (auto code = epp_status(trimmed); code && letters(trimmed) != "active") return code;
  return std::string(trimmed);
}

std::vector<std::string> whois_statuses(std::string_view value) {
  std::vector<std::string> codes;
  if (value.find(',') != std::string_view::npos) {
    codes = every_piece(comma_pieces(value), epp_status);
    if (!codes.empty()) return codes;
  }
  // A blank value adds nothing, leaving the list empty.
  if (auto status = whois_status(value)) codes.push_back(std::move(*status));
  return codes;
}

}  // namespace regscope
