#pragma once

// Environment variables. Code that reads them takes an EnvLookup, so that a
// test can give it an environment of its own; the program reads its own
// environment through process_environment(), once, in app.cpp.

#include <functional>
#include <optional>
#include <string>

namespace regscope {

// The value of the named variable, or nullopt when it is unset or its value
// is not valid UTF-8 (which then counts as unset).
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// The lookup of this process's environment.
EnvLookup process_environment();

}  // namespace regscope
