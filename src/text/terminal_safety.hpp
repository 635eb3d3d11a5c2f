#pragma once

// A WHOIS answer is untrusted text written straight to the user's terminal.
// Escape sequences beyond colour could retitle the window, write the
// clipboard (OSC 52), move the cursor to forge output or make a terminal
// type text back, so every control character is shown in a visible form
// instead, except:
//   - SGR sequences (ESC "[" digits, ";" or ":" ... "m"), which servers that
//     colour their own answers rely on;
//   - tab and line feed;
//   - carriage return right before a line feed or at the very end of the
//     text; any other carriage return would let the rest of its line
//     overprint the start.
// The visible form is caret notation as `cat -v` writes it: C0 controls as
// "^@" .. "^_" (ESC is "^["), DEL as "^?", and the C1 controls U+0080 to
// U+009F as "M-^@" .. "M-^_".

#include <string>
#include <string_view>

namespace regscope {

std::string neutralize_controls(std::string_view text);

// False only when neutralize_controls would give the text back unchanged,
// so that a large answer need not be copied: no control character but tab,
// line feed and a carriage return before a line feed, no DEL, no C1 control.
// (It may say true for a text that would come back unchanged, as for
// colour sequences.)
bool may_need_neutralizing(std::string_view text);

}  // namespace regscope
