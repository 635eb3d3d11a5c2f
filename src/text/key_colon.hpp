#pragma once

// Where a "key: value" line of an answer ends its key. Registries write
// web addresses in free text ("please visit https://icann.org/epp") and in
// values; their colons belong to the address.

#include <cstddef>
#include <string_view>

namespace regscope {

// The first colon of `line` that ends a key, or npos when there is none:
// colons inside escape sequences (SGR parameters, a link's address) and
// inside web addresses never do. A web address begins at a colon followed
// by "//" and runs to the next blank, control character or line end, so
// the colons of its port, of an IPv6 literal and of its path are its own.
size_t key_colon(std::string_view line);

// The same colon, and where the line's first ESC is: text before it can
// be written out without looking for sequences in it. Found in one look at
// the line's bytes, sixteen at a time.
struct KeyColon {
  size_t colon = std::string_view::npos;
  size_t first_escape = std::string_view::npos;
};
KeyColon find_key_colon(std::string_view line);

}  // namespace regscope
