#pragma once

// Room for a large text, made once. The output stages write answers of
// many megabytes into one buffer each; on the machines this runs on, the
// first touch of every memory page costs more than the work done on it,
// so a large buffer asks the system to back it with huge pages.

#include <string>

namespace regscope {

// Reserves room for `bytes` in `text`; from a few megabytes on, advises
// huge pages for it where the system offers them (an advice: nothing
// changes where it is not taken).
void reserve_text(std::string& text, size_t bytes);

}  // namespace regscope
