#pragma once

// Byte-wise ASCII tests and case mapping, for keywords, names and headers
// that are compared in ASCII whatever else the text holds.

#include <string>
#include <string_view>

namespace regscope {

// Whether every byte is below 0x80.
bool is_ascii(std::string_view text);

// A-Z to a-z, every other byte as it is.
std::string ascii_lower(std::string_view text);

}  // namespace regscope
