#pragma once

// Reverse-DNS names: the addresses a name under in-addr.arpa or ip6.arpa
// stands for, which decide the registry that holds it.

#include <optional>
#include <string_view>

#include "query/number_range.hpp"

namespace regscope {

// "2.0.192.in-addr.arpa" is 192.0.2.0/24, each ip6.arpa label four bits
// ("8.b.d.0.1.0.0.2.ip6.arpa" is 2001:db8::/32); any letter case, one
// final dot allowed. None for any other name.
std::optional<NumberRange> reverse_dns_range(std::string_view name);

}  // namespace regscope
