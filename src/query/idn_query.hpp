#pragma once

// Objects as people type them. Domain names may come with letters beyond
// ASCII, in upper case or full width, with an IDN top-level domain: servers
// understand only the ASCII (A-label) form, so such a name is converted
// before it is sent anywhere. Handles, addresses and everything else go as
// typed. What no server could be asked for (nothing at all, a name with an
// empty label) is refused before anything is sent.

#include <optional>
#include <string>
#include <string_view>

#include "text/result.hpp"

namespace regscope {

// The query as typed and as sent.
struct QueryText {
  std::string typed;
  std::string sent;

  bool converted() const { return typed != sent; }
};

// How the object is read: by its form, as a domain or name server name, or
// as typed whatever its form (an entity handle, an address, an AS number).
enum class ObjectForm { ByForm, Name, AsTyped };

// The object to send. By its form, a query with a byte beyond ASCII and no
// white space is a domain name unless it looks like a handle (one label
// with a "-"); a name is converted to its A-label form by UTS #46
// (non-transitional, IDNA2008) through libidn2. Anything else (ASCII names,
// addresses, AS numbers, handles, texts with a space) is sent unchanged.
// Errors, each the user's to fix: an object that is empty or only white
// space, one word with two dots in a row (an empty label, in the name as
// typed or as converted), a name that cannot be converted (libidn2's
// reason).
Result<QueryText> to_ascii_query(std::string_view typed, ObjectForm form = ObjectForm::ByForm);

// "NAME mixes Latin and Cyrillic letters", a note for the user, when a
// label of the name that is sent mixes scripts no language writes together
// (the confusable "аpple.com" with a Cyrillic "а"); none otherwise, and for
// what is not a name.
std::optional<std::string> mixed_script_note(const QueryText& query, ObjectForm form);

}  // namespace regscope
