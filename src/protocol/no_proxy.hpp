#pragma once

// The hosts that no proxy stands between, as curl reads NO_PROXY: a list
// of entries separated by commas or blanks, each a host name (which also
// covers every name below it; a leading "." changes nothing), an IP
// address, or an address range in CIDR notation ("192.0.2.0/24",
// "2001:db8::/32"); "*" covers every host. Names are compared in any
// letter case, a final dot aside, and never resolved: an address entry
// covers a server named by that address only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "query/number_range.hpp"

namespace regscope {

class NoProxyList {
 public:
  // An empty list: every host goes through the proxy.
  NoProxyList() = default;
  // The entries of `text`; entries of no form above never cover anything.
  static NoProxyList parse(std::string_view text);

  // Whether `host` (a name, or an IP address with or without brackets) is
  // exempt from the proxy.
  bool covers(std::string_view host) const;

  bool empty() const { return !everything_ && names_.empty() && ranges_.empty(); }

  friend bool operator==(const NoProxyList&, const NoProxyList&) = default;

 private:
  bool everything_ = false;
  std::vector<std::string> names_;   // lower case, no leading or final dot
  std::vector<NumberRange> ranges_;  // a single address is a block of one
};

}  // namespace regscope
