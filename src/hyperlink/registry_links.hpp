#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace regscope {

// Links the object keys of a regional registry's answer to the registry's
// web query page, each section of a mixed answer to its own registry. The
// visible text is unchanged; when links are inserted every line ends in a
// single "\n". A text with no detectable registry comes back unchanged,
// and without a copy.
std::string insert_registry_links(std::string text);

// The same linked text, handed to `take` in order, in pieces that each end
// with a line feed, as it is made: the caller need not hold it whole.
// `piece_bytes` is how much gathers before a piece is handed over. Unlike
// the whole-text form, it may hand nothing over: false when no registry is
// detected, and `text` is then to be used as it is. When true, `text` is
// left with its line ends made single.
inline constexpr size_t LINKED_PIECE_BYTES = 64 * 1024;
bool insert_registry_links_in_pieces(std::string& text,
                                     const std::function<void(std::string_view)>& take,
                                     size_t piece_bytes = LINKED_PIECE_BYTES);

namespace testing_only {

// The same links made as the sections and tables read: the text cut into
// its sections first, then each section's patterns applied in turn, each to
// the whole section. Only tests and fuzzers call it, to hold the one-pass
// walk to it.
std::string insert_registry_links_section_by_section(std::string_view text);

}  // namespace testing_only

}  // namespace regscope
