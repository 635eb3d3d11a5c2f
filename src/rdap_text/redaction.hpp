#pragma once

// Where an answer's RFC 9537 "redacted" entries belong in its text. Each
// entry names a field by a JSONPath expression (prePath for a removed
// field, postPath for an emptied or shortened one: redaction_path reads
// them) or, without a path, by its registered name ("Registrant Email");
// the entry is placed at the object that holds (or held) the field and at
// the field itself, so that the text can say "redacted" where the value
// would stand. Entries whose object is gone too (a whole contact removed)
// point nowhere.

#include <string>
#include <string_view>
#include <vector>

#include "json/json_value.hpp"

namespace regscope {

// At most this many entries are read, and this many marks made of them: a
// hostile answer may list more, or name every contact with each.
inline constexpr size_t MAX_REDACTIONS = 128;
inline constexpr size_t MAX_REDACTION_MARKS = 1024;

struct RedactionMark {
  // The object whose block shows the mark (the answer itself or one of its
  // entities, name servers...); absent when the entry points nowhere.
  JsonValue owner;
  // The field within it: a member name ("handle", "ldhName") or a vCard
  // property ("fn", "org", "adr", "email", "tel", "fax"); empty when the
  // whole object is meant.
  std::string field;
  std::string key;      // "registrant-email", from the entry's name
  std::string text;     // "(redacted: Server policy)"
  std::string summary;  // for a list: "Registrant Email (removal: Server policy)"
};

// The marks of the answer's "redacted" member, in its order.
std::vector<RedactionMark> place_redactions(JsonValue answer);

}  // namespace regscope
