#pragma once

// What "safe to print" means for everything the program writes to a
// terminal. The program adds escape sequences of its own: SGR colours
// (ESC "[" digits, ";" or ":" ... "m"), OSC 8 hyperlinks (ESC "]8;" params
// ";" URI, ended by ESC "\" or BEL), and the pictures it draws (the iTerm2
// inline image ESC "]1337;File=" ... ended by BEL or ESC "\" and the Kitty
// graphics command ESC "_G" ... ESC "\", drawn where the text stands, with
// no cursor movement). With those set aside, nothing a terminal would act on
// may remain:
//   - no C0 control character but tab and line feed (ESC and BEL included),
//     and no DEL;
//   - no carriage return, except one directly before a line feed or as the
//     very last byte (where it cannot overprint anything);
//   - no C1 control, U+0080 to U+009F, and no byte outside well-formed
//     UTF-8 (a raw 0x9B is CSI to a terminal in an 8-bit mode);
//   - no spoofing character (terminal_safety.hpp), which would reorder
//     what the reader sees.
// Text from a server only ever reaches the output neutralised, so this holds
// for any answer; tests and fuzz targets check it on what we print. The
// program itself never calls it.
//
// It recognises the sequences above by itself on purpose, instead of using
// escape_sequences.hpp as the neutraliser does: an oracle that shared the
// code it checks would share its faults and pass them. A recogniser that
// took too much there (say, "?" among SGR parameters) would let
// "\e[?1049h" through the neutraliser, and this check, reading with the
// same rule, would call it colour. Only the table of spoofing characters is
// shared, as data.

#include <optional>
#include <string>
#include <string_view>

namespace regscope {

// nullopt when `output` is safe, else the first violation in words, such as
// "ESC at byte 12", "C1 control U+009B at byte 3" or "byte outside UTF-8
// 0x9B at byte 3".
std::optional<std::string> check_output_safety(std::string_view output);

}  // namespace regscope
