#include "registry/percent_encoding.hpp"

#include <array>

namespace regscope {
namespace {

constexpr bool is_unreserved(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

// The same as a table: every link of a large answer encodes its value.
constexpr auto UNRESERVED = [] {
  std::array<bool, 256> unreserved{};
  for (size_t byte = 0; byte < unreserved.size(); ++byte) {
    unreserved[byte] = is_unreserved(static_cast<unsigned char>(byte));
  }
  return unreserved;
}();

}  // namespace

void append_percent_encoded(std::string& out, std::string_view value) {
  static constexpr char HEX_DIGITS[] = "0123456789ABCDEF";
  // Values are mostly unreserved bytes: copied in runs, not byte by byte.
  size_t run = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    const auto byte = static_cast<unsigned char>(value[i]);
    if (UNRESERVED[byte]) continue;
    out.append(value, run, i - run);
    const char escaped[] = {'%', HEX_DIGITS[byte >> 4], HEX_DIGITS[byte & 0x0F]};
    out.append(escaped, sizeof escaped);
    run = i + 1;
  }
  out.append(value, run);
}

std::string percent_encode(std::string_view value) {
  std::string encoded;
  // A lower bound only: the result can grow to three times the input.
  encoded.reserve(value.size());
  append_percent_encoded(encoded, value);
  return encoded;
}

}  // namespace regscope
