#pragma once

// simdjson, opened when the first JSON text is parsed, not by the loader
// at every start: a WHOIS lookup never needs it. The program does not link
// it; the inline code of simdjson.h reaches the library through one
// function, get_active_implementation(), which simdjson_library.cpp
// defines as a call into the library once opened. The package still
// depends on it.

#include "text/result.hpp"

namespace regscope {

// The library the program was built against, as the loader knows it.
inline constexpr const char* SIMDJSON_SONAME = "libsimdjson.so.14";

// Opens the library on the first call and keeps it for the run; on every
// call, the reason it cannot be had (not installed, or not the version of
// simdjson.h). Nothing of simdjson may be used when this fails.
Result<void> simdjson_library();

// The same check of the library `soname`, opened anew: what
// simdjson_library() does once, for tests of libraries that cannot serve.
Result<void> open_simdjson_library(const char* soname);

}  // namespace regscope
