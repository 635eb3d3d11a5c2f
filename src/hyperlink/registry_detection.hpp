#pragma once

// Which registry produced an answer: named by its "source:" lines or, when
// it has none of the five, recognised by phrases of its banner.

#include <optional>
#include <string_view>
#include <vector>

#include "registry/registry.hpp"

namespace regscope {

// A "source:" line and the name it gives. On a text of many lines "^" is
// any line's start; on one line alone, its own.
inline constexpr const char* SOURCE_LINE_PATTERN = "(?m)^source:\\s*([A-Z-]+)";

// The first registry of the "source:" lines; failing that, the first
// registry (in the order of ALL_RIRS) one of whose banner phrases occurs in
// the text; failing that, none. Names other than the five exact source
// names are skipped.
std::optional<Rir> detect_rir(std::string_view text);

namespace testing_only {

// The distinct registries named by the text's "source:" lines, in order of
// first appearance, by the same reading of "source:" lines. Only tests call
// it.
std::vector<Rir> registries_in_sources(std::string_view text);

}  // namespace testing_only

}  // namespace regscope
