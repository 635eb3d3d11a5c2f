/*
 * Decides what goes to the server: the query as typed or, for a name beyond ASCII, its converted
 * form, with the typed text kept for messages.
 */
#include "main/idn_query.hpp"

#include "text/ascii.hpp"
#include "text/idna.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

bool has_white_space(std::string_view text) {
  // The loop has no step of its own: decoding moves `i` on, and a negative result is passed over.
  for (size_t i = 0; i < text.size();) {
    const int32_t c = decode_code_point(text, i);
    if (c >= 0 && is_unicode_white_space(static_cast<char32_t>(c))) return true;
  }
  return false;
}

}  // namespace

Result<QueryText> to_ascii_query(std::string_view typed) {
  QueryText query{std::string(typed), std::string(typed)};
  if (is_ascii(typed) || has_white_space(typed)) return query;
  auto ascii = to_ascii_domain(typed);
  if (!ascii) {
    return Error{
        "Cannot convert \"" + query.typed + "\" to an ASCII domain name: " + ascii.error().message,
        ascii.error().cause};
  }
  query.sent = std::move(ascii).value();
  return query;
}

}  // namespace regscope
