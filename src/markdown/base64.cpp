/*
 * Turns Base64 text into bytes through a lookup table built at compile time. The length is checked
 * first, then the padding is counted and cut off, and the remaining characters are gathered six
 * bits at a time. The first rule broken ends the decoding with an error, so partial output is
 * never returned.
 */
#include "markdown/base64.hpp"

#include <array>
#include <string>

namespace regscope {
namespace {

constexpr int8_t NOT_IN_ALPHABET = -1;

constexpr std::array<int8_t, 256> make_decoding_table() {
  std::array<int8_t, 256> table{};
  // Zero is the value of 'A', so unused entries need a mark of their own.
  table.fill(NOT_IN_ALPHABET);
  constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (size_t i = 0; i < alphabet.size(); ++i) {
    table[static_cast<unsigned char>(alphabet[i])] = static_cast<int8_t>(i);
  }
  return table;
}

constexpr std::array<int8_t, 256> DECODING_TABLE = make_decoding_table();

Error invalid(std::string cause) {
  return Error{"Invalid Base64 data", std::move(cause)};
}

}  // namespace

Result<std::vector<uint8_t>> decode_base64(std::string_view encoded) {
  if (encoded.size() % 4 != 0) {
    return invalid("length " + std::to_string(encoded.size()) + " is not a multiple of 4");
  }
  // Padding may only close the last group: "xx==" or "xxx=".
  size_t padding = 0;
  // A non-empty length is at least 4 here, so looking two back stays in range.
  if (!encoded.empty() && encoded.back() == '=')
    padding = encoded[encoded.size() - 2] == '=' ? 2 : 1;
  const size_t data_length = encoded.size() - padding;

  std::vector<uint8_t> bytes;
  bytes.reserve(encoded.size() / 4 * 3);
  uint32_t bits = 0;
  int bit_count = 0;
  for (size_t i = 0; i < data_length; ++i) {
    const int8_t value = DECODING_TABLE[static_cast<unsigned char>(encoded[i])];
    if (value == NOT_IN_ALPHABET) {
      return invalid("invalid character at offset " + std::to_string(i));
    }
    bits = (bits << 6) | static_cast<uint32_t>(value);
    bit_count += 6;
    if (bit_count >= 8) {
      bit_count -= 8;
      bytes.push_back(static_cast<uint8_t>(bits >> bit_count));
      // Keeps only the bits not yet written. "Zg==" gathers 25 and 32 into 1632: the top eight
      // bits give 102, 'f', and the low four are zero; "Zh==" leaves 1.
      bits &= (1u << bit_count) - 1;
    }
  }
  // What is left over did not complete a byte: 2 bits before "==", 4 before
  // "=". A canonical encoder writes them as zero.
  if (bits != 0) return invalid("non-zero trailing bits");
  return bytes;
}

}  // namespace regscope
