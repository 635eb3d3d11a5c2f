#include "main/idn_query.hpp"

#include <idn2.h>

#include <cstdlib>
#include <memory>

#include "text/ascii.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

bool has_white_space(std::string_view text) {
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
  const auto failed = [&](std::string reason, int code) {
    return Error{"Cannot convert \"" + query.typed + "\" to an ASCII domain name: " + reason,
                 "idn2 error " + std::to_string(code)};
  };
  // libidn2 reads a C string: a NUL inside would cut the name short.
  if (typed.find('\0') != std::string_view::npos) {
    return failed("string contains a NUL byte", IDN2_ENCODING_ERROR);
  }
  char* output = nullptr;
  const int code = idn2_to_ascii_8z(query.typed.c_str(), &output, IDN2_NONTRANSITIONAL);
  const std::unique_ptr<char, decltype(&idn2_free)> owned(output, &idn2_free);
  if (code != IDN2_OK || !output) return failed(idn2_strerror(code), code);
  query.sent = output;
  return query;
}

}  // namespace regscope
