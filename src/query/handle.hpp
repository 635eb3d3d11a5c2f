#pragma once

// Handles: the names registries give their objects and contacts
// ("ARIN-HOSTMASTER", "WA2477-RIPE"), sent as typed.

#include <string_view>

namespace regscope {

// One label with a "-" inside it, not at either end, and no ".", "/" or
// ":" (not an IDN label such as "xn--p1ai", which is a name).
bool looks_like_handle(std::string_view text);

}  // namespace regscope
