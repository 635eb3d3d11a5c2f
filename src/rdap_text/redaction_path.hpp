#pragma once

// The JSONPath expressions by which RFC 9537 "redacted" entries name a
// field (prePath, postPath, replacementPath): read, and followed through
// an answer to the RDAP object that holds (or held) the field and the
// field's name within it.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "json/json_value.hpp"

namespace regscope {

// One step of the JSONPath subset RFC 9537 uses: ".name" or "['name']",
// "[n]", "[*]", "[start:end]", and filters "[?(@.a[0].b=='text')]".
struct PathStep {
  enum class Kind { Member, Index, Wildcard, Slice, Filter };
  Kind kind = Kind::Member;
  std::string name;                // Member
  long long index = 0;             // Index; Slice start
  long long end = -1;              // Slice end; -1 for none
  std::vector<PathStep> relative;  // Filter: the steps from "@" (Member and Index)
  // Filter: the value compared with, a string, a number or a boolean.
  std::variant<std::string, long long, bool> literal;
};

// The steps of an expression that starts with "$"; none when it is not in
// the subset.
std::optional<std::vector<PathStep>> parse_redaction_path(std::string_view path);

// Where a path stands in the answer after some of its steps.
struct PathCursor {
  JsonValue node;
  // The object whose block shows the field: the answer or one of the
  // objects it holds; absent when the path named a whole object that is
  // gone.
  JsonValue owner;
  // The field within it: a member name or a vCard property ("fn", "adr",
  // "tel", "fax"); empty when the whole object is meant.
  std::string field;
  bool in_object_list = false;  // node is the array of an object list member
  bool in_card = false;         // node is inside a jCard, at or below its properties
};

struct PathPlaces {
  std::vector<PathCursor> found;    // the nodes the whole path selects
  std::vector<PathCursor> missing;  // where the path stopped finding anything
};

// Follows `steps` from the answer, a bounded number of nodes at once.
PathPlaces resolve_path(JsonValue answer, const std::vector<PathStep>& steps);

// Whether an answer's member of this name lists RDAP objects with blocks of
// their own ("entities", "nameservers", "networks", "autnums").
bool is_object_list(std::string_view name);

}  // namespace regscope
