/*
 * Wraps getenv in a lambda that captures nothing, so each lookup reads the variable afresh when it
 * is called.
 */
#include "text/environment.hpp"

#include <cstdlib>

#include "text/text.hpp"

namespace regscope {

EnvLookup process_environment() {
  return [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (value == nullptr || !is_valid_utf8(value)) return std::nullopt;
    return std::string(value);
  };
}

}  // namespace regscope
