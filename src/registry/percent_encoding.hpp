#pragma once

#include <string>
#include <string_view>

namespace regscope {

// Percent-encodes every byte outside RFC 3986's unreserved set (ASCII
// letters, digits, "-", ".", "_", "~") as "%" and two upper-case hex digits.
std::string percent_encode(std::string_view value);

// The same appended to `out`.
void append_percent_encoded(std::string& out, std::string_view value);

}  // namespace regscope
