#pragma once

// Text that arrives in another character set than UTF-8.

#include <string>
#include <string_view>

#include "text/result.hpp"

namespace regscope {

// `bytes` as UTF-8, line by line: a line (up to and with its "\n") that is
// valid UTF-8 stays exactly as it is, so one stray byte cannot garble the
// rest; any other line is decoded from `charset`, the name of an ICU
// converter for a single-byte character set ("windows-1252"). Fails only
// when ICU has no such converter.
Result<std::string> decode_non_utf8_lines(std::string_view bytes, std::string_view charset);

}  // namespace regscope
