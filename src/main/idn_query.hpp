#pragma once

// Domain names as people type them: with letters beyond ASCII, in upper
// case or full width, with an IDN top-level domain. Servers understand only
// the ASCII (A-label) form, so such a query is converted before it is sent
// anywhere.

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

// A query with a byte beyond ASCII and no white space is a domain name: its
// A-label form by UTS #46 (non-transitional, IDNA2008) through libidn2.
// Anything else (ASCII names, addresses, AS numbers, handles, texts with a
// space) is sent unchanged. A name that cannot be converted is an error
// with libidn2's reason.
Result<QueryText> to_ascii_query(std::string_view typed);

}  // namespace regscope
