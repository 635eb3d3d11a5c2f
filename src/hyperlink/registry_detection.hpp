#pragma once

// Which registry produced an answer: named by its "source:" lines or, when
// it has none of the five, recognised by phrases of its banner.

#include <optional>
#include <string_view>
#include <vector>

#include "registry/registry.hpp"

namespace regscope {

// The distinct registries named by the text's "source:" lines, in order of
// first appearance. Names other than the five exact source names are
// skipped.
std::vector<Rir> registries_in_sources(std::string_view text);

// The first registry of the "source:" lines; failing that, the first
// registry (in the order of ALL_RIRS) one of whose banner phrases occurs in
// the text; failing that, none.
std::optional<Rir> detect_rir(std::string_view text);

}  // namespace regscope
