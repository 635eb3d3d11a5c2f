#pragma once

#include <optional>
#include <string>

namespace regscope {

// The value of an environment variable of this process, or nullopt when it
// is unset or its value is not valid UTF-8 (which then counts as unset).
std::optional<std::string> env_value(const char* name);

}  // namespace regscope
