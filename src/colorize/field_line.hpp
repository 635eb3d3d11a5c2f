#pragma once

// One "key: value" line of a plain WHOIS answer, rebuilt with its key and
// value coloured.

#include <optional>
#include <string>
#include <string_view>

#include "style/text_style.hpp"

namespace regscope {

// The line rebuilt as styled key, ": " and styled value, split at the first
// colon (values such as times and web addresses hold more). Indentation and
// the spacing after the colon are dropped. Nothing when the line holds no
// colon.
std::optional<std::string> colorize_field_line(std::string_view line);

// The same appended to `out`, with the given style settings; false, with
// nothing appended, when the line holds no colon.
bool append_field_line(std::string& out, std::string_view line, const StyleSettings& settings);

}  // namespace regscope
