/*
 * Makes a value fit for a URL by replacing each byte outside the unreserved set with "%" and two
 * hex digits.
 */
#include "hyperlink/percent_encoding.hpp"

namespace regscope {
namespace {

bool is_unreserved(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

}  // namespace

std::string percent_encode(std::string_view value) {
  static constexpr char HEX_DIGITS[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(value.size());
  for (const char c : value) {
    // Plain char may be signed; a negative value would index outside HEX_DIGITS.
    const auto byte = static_cast<unsigned char>(c);
    if (is_unreserved(byte)) {
      encoded += c;
    } else {
      encoded += '%';
      // High half first: a blank, 0x20, becomes "%20".
      encoded += HEX_DIGITS[byte >> 4];
      encoded += HEX_DIGITS[byte & 0x0F];
    }
  }
  return encoded;
}

}  // namespace regscope
