#pragma once

// What each RDAP object class holds (RFC 9083, 5) and what the text names
// it: the members the text writes in their place, so that any other
// member is an extension's, listed under its own name.

#include <string_view>

#include "json/json_value.hpp"

namespace regscope {

// The key an object's name is shown under and the member it is read from;
// a domain and a name server have a Unicode name beside it.
struct ClassName {
  std::string_view object_class;
  std::string_view key;
  const char* member;
  bool has_unicode_name;
};

// The row of `object_class` (lower case); a row of "name" for any other.
const ClassName& class_name(std::string_view object_class);

// Whether the text writes member `name` of an object of `object_class` in
// its place; `top` for the answer's own object, which also holds the
// members of the answer as a whole (conformance, notices, redactions).
bool is_known_member(std::string_view object_class, std::string_view name, bool top);

// The object's "objectClassName" as written, or `fallback` when it names
// none.
std::string_view class_of(JsonValue object, std::string_view fallback);

}  // namespace regscope
