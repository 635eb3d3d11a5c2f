#pragma once

// Colours of field names in a plain WHOIS answer, by the kind of data the
// field holds.

#include <string_view>
#include <vector>

#include "style/text_style.hpp"

namespace regscope {

// Field names (lower case) that share one key colour.
struct KeyStyleGroup {
  std::string_view group;
  std::vector<std::string_view> names;
  TextStyle style;
};

// No name stands in two groups, so their order does not matter.
extern const std::vector<KeyStyleGroup> KEY_STYLE_GROUPS;

// The style of a lower-cased field name; white for names in no group.
TextStyle key_style(std::string_view lower_key);

}  // namespace regscope
