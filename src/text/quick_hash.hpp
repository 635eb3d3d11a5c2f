#pragma once

// A hash of short texts (field names, lines) for the small tables that
// remember what was learnt about them: quick rather than strong, since a
// collision costs no more than learning the text again.

#include <cstdint>
#include <cstring>
#include <string_view>

namespace regscope {

inline uint64_t quick_hash(std::string_view text, uint64_t seed = 0) {
  constexpr uint64_t MULTIPLIER = 0x9e3779b97f4a7c15u;
  const char* bytes = text.data();
  const size_t size = text.size();
  const auto load64 = [](const char* at) {
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
  };
  const auto load32 = [](const char* at) {
    uint32_t word;
    std::memcpy(&word, at, sizeof word);
    return uint64_t{word};
  };
  uint64_t hash = (size ^ seed << 32) * MULTIPLIER;
  if (size >= 8) {
    size_t i = 0;
    for (; i + 8 <= size; i += 8) hash = (hash ^ load64(bytes + i)) * MULTIPLIER;
    // The last bytes as the word that ends the text, overlapping the one
    // before.
    if (i < size) hash = (hash ^ load64(bytes + size - 8)) * MULTIPLIER;
  } else if (size >= 4) {
    hash = (hash ^ (load32(bytes) | load32(bytes + size - 4) << 32)) * MULTIPLIER;
  } else if (size > 0) {
    const auto byte = [bytes](size_t i) { return uint64_t{static_cast<unsigned char>(bytes[i])}; };
    hash = (hash ^ (byte(0) | byte(size / 2) << 8 | byte(size - 1) << 16)) * MULTIPLIER;
  }
  // Every bit of the words reaches every bit of the result, the low ones
  // that index a table among them (splitmix64's finaliser).
  hash = (hash ^ hash >> 30) * 0xbf58476d1ce4e5b9u;
  hash = (hash ^ hash >> 27) * 0x94d049bb133111ebu;
  return hash ^ hash >> 31;
}

}  // namespace regscope
