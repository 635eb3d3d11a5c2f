#pragma once

// Each registry's web query page: https on its web host, a path, and one
// query key that takes the object's name.

#include <string>
#include <string_view>

#include "registry/registry.hpp"

namespace regscope {

// The page address up to and including "=" after the query key, for
// example "https://apps.db.ripe.net/db-web-ui/query?searchtext=".
const std::string& registry_query_prefix(Rir rir);

namespace testing_only {

// The address that opens `value` on the registry's page: the prefix and
// the percent-encoded value. Only tests call it: the program writes the
// prefix and the encoded value straight into the linked text.
std::string registry_url(Rir rir, std::string_view value);

}  // namespace testing_only

}  // namespace regscope
