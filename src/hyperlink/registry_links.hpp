#pragma once

#include <string>

namespace regscope {

// Links the object keys of a regional registry's answer to the registry's
// web query page, each section of a mixed answer to its own registry. The
// visible text is unchanged; when links are inserted every line ends in a
// single "\n". A text with no detectable registry comes back unchanged,
// and without a copy.
std::string insert_registry_links(std::string text);

}  // namespace regscope
