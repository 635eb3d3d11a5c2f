/*
 * Works byte by byte: an unreserved byte is copied and another becomes three characters, with
 * percent_encode a wrapper around the appending function.
 */
#include "registry/percent_encoding.hpp"

namespace regscope {
namespace {

bool is_unreserved(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

}  // namespace

void append_percent_encoded(std::string& out, std::string_view value) {
  static constexpr char HEX_DIGITS[] = "0123456789ABCDEF";
  for (const char c : value) {
    // Plain char may be signed; without the cast a byte such as 0xC3 would be negative and its
    // shifted value no valid index.
    const auto byte = static_cast<unsigned char>(c);
    if (is_unreserved(byte)) {
      out += c;
    } else {
      // The array has no terminating null, hence the explicit length below. 0xC3 splits into 12
      // and 3, giving "%C3".
      const char escaped[] = {'%', HEX_DIGITS[byte >> 4], HEX_DIGITS[byte & 0x0F]};
      out.append(escaped, sizeof escaped);
    }
  }
}

std::string percent_encode(std::string_view value) {
  std::string encoded;
  // A lower bound only: the result can grow to three times the input.
  encoded.reserve(value.size());
  append_percent_encoded(encoded, value);
  return encoded;
}

}  // namespace regscope
