#pragma once

// Room for a large text, made once. The socket read and the output stages
// write answers of many megabytes into one buffer each; on the machines
// this runs on, the first touch of every memory page costs more than the
// work done on it, so a large buffer asks the system to back it with huge
// pages.

#include <cstddef>
#include <string>

namespace regscope {

// Reserves room for `bytes` in `text`, and advises huge pages for the whole
// huge pages that lie inside it where the system offers them: there are
// 512 times fewer page faults on them. An advice: nothing changes where it
// is not taken.
void reserve_text(std::string& text, size_t bytes);

// The same advice for a buffer already made, `bytes` long.
void advise_huge_pages(const void* data, size_t bytes);

}  // namespace regscope
