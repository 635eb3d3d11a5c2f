#pragma once

// A WHOIS answer is untrusted text written straight to the user's terminal.
// Escape sequences beyond colour could retitle the window, write the
// clipboard (OSC 52), move the cursor to forge output or make a terminal
// type text back, so every control character is shown in a visible form
// instead, except:
//   - SGR sequences (escape_sequences.hpp), which servers that colour their
//     own answers rely on;
//   - tab and line feed;
//   - carriage return right before a line feed or at the very end of the
//     text; any other carriage return would let the rest of its line
//     overprint the start.
// The visible form is caret notation as `cat -v` writes it: C0 controls as
// "^@" .. "^_" (ESC is "^["), DEL as "^?", and the C1 controls U+0080 to
// U+009F as "M-^@" .. "M-^_".
//
// Two more kinds of text are shown in a visible form:
//   - bytes that are not part of well-formed UTF-8, as "\xHH". A terminal
//     not in UTF-8 mode takes a raw 0x9B for CSI, and such bytes arrive
//     wherever no charset decoding ran: HTTP headers, URLs, library error
//     texts;
//   - the characters of SPOOFING_CHARACTERS, as "<U+202E>". They change
//     what a reader sees without being controls to the terminal: a value
//     holding U+202E reads backwards.

#include <string>
#include <string_view>

namespace regscope {

struct CodePointRange {
  char32_t first;
  char32_t last;
};

// Characters that reorder or break the text around them. Joiners (U+200C,
// U+200D), which real scripts need, are not among them.
inline constexpr CodePointRange SPOOFING_CHARACTERS[] = {
    {0x2028, 0x2029},  // line and paragraph separators
    {0x202a, 0x202e},  // bidirectional embeddings, overrides and their end
    {0x2066, 0x2069},  // bidirectional isolates and their end
};

bool is_spoofing_character(char32_t c);

std::string neutralize_controls(std::string_view text);

// False only when neutralize_controls would give the text back unchanged,
// so that a large answer need not be copied: no control character but tab,
// line feed and a carriage return before a line feed, no DEL, no C1
// control, no byte outside well-formed UTF-8, no spoofing character. (It may
// say true for a text that would come back unchanged, as for colour
// sequences.)
bool may_need_neutralizing(std::string_view text);

}  // namespace regscope
