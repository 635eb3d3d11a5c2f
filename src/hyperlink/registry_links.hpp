#pragma once

#include <string>
#include <string_view>

namespace regscope {

// Links the object keys of a regional registry's answer to the registry's
// web query page, each section of a mixed answer to its own registry. The
// visible text is unchanged; when links are inserted every line ends in a
// single "\n". A text with no detectable registry comes back unchanged.
std::string insert_registry_links(std::string_view text);

}  // namespace regscope
