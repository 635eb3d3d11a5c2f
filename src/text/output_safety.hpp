#pragma once

// What the program may write to a terminal, as a check for tests and
// fuzzers. Our own sequences are allowed: SGR colours (ESC "[" digits, ";"
// or ":" ... "m"), OSC 8 links (ESC "]8;" params ";" target, ended by
// ESC "\" or BEL) and pictures (iTerm2: ESC "]1337;File=" ... BEL; Kitty:
// ESC "_G" ... ESC "\"), each free of control characters inside. Once they
// are set aside nothing a terminal would obey may remain: no ESC, no BEL,
// no other C0 control but tab and line feed, no DEL, no C1 control (U+0080
// to U+009F, or a byte 0x80 to 0x9F outside valid UTF-8), and no carriage
// return but right before a line feed or at the very end (SGR sequences
// between them print nothing and do not count).

#include <optional>
#include <string>
#include <string_view>

namespace regscope {

// None when `output` is safe; else a description of the first violation
// and the byte offset where it is.
std::optional<std::string> check_output_safety(std::string_view output);

}  // namespace regscope
