#pragma once

// Every regular expression of the program goes through here. Answers come
// from servers we do not control, so matching uses RE2, which runs in time
// linear in the input whatever the pattern and the text.
//
// RE2's \s and \d are ASCII-only. Patterns in this program mean the Unicode
// classes (White_Space and Nd), so `compile_regex` rewrites \s, \S, \d and
// \D into explicit Unicode classes before compiling.

#include <re2/re2.h>

#include <memory>
#include <string>
#include <string_view>

#include "text/result.hpp"

namespace regscope {

// The pattern with \s, \S, \d and \D spelled as Unicode classes. Fails on
// \S or \D inside a bracketed class, which RE2 cannot express by union.
Result<std::string> unicode_pattern(std::string_view pattern);

// Compiles a pattern (UTF-8 mode, case-sensitive, "." stopping at "\n",
// "^" and "$" anchored at the text's ends unless the pattern says (?m)).
Result<std::unique_ptr<const RE2>> compile_regex(std::string_view pattern);

// For the program's own constant patterns: compiled once, kept for the
// process. A constant that fails to compile is a programming error, caught
// by the tests, and aborts.
const RE2& constant_regex(const char* pattern);

}  // namespace regscope
