#pragma once

// A strict decoder for standard Base64 (RFC 4648, section 4). Embedded
// pictures come from servers we do not control, so anything but the one
// canonical spelling of some bytes is refused: the alphabet A-Z a-z 0-9 + /,
// "=" padding to a multiple of four, no white space, and the unused bits of
// the last character zero.

#include <cstdint>
#include <string_view>
#include <vector>

#include "text/result.hpp"

namespace regscope {

// The decoded bytes, or an error whose message says what is wrong and where.
Result<std::vector<uint8_t>> decode_base64(std::string_view encoded);

}  // namespace regscope
