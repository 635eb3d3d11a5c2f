#pragma once

// What an IANA referral covers, so that a later query inside it can skip
// IANA: a top-level domain, or the block of addresses or AS numbers that
// IANA's answer names.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "query/number_range.hpp"
#include "query/parsed_query.hpp"

namespace regscope {

// A query's part in a referral: the TLD of a domain name (lower case,
// without the dot), or the numbers of an address, prefix or AS number.
struct QueryScope {
  std::optional<std::string> tld;
  std::optional<NumberRange> numbers;
};

// The scope of a query, when it is one of: a domain name whose TLD is a
// host name's label (ASCII letters, digits and hyphens, beginning with a
// letter), an IPv4 or IPv6 address or prefix, or "AS" and a number (any
// letter case). None for anything else: handles, ranges, words, queries
// with flags.
std::optional<QueryScope> query_scope(const ParsedQuery& query);

// The block that an IANA answer names on its first "inetnum:",
// "inet6num:" or "as-block:" line: "A - B" or "A/LEN" for addresses,
// "N-M" (with or without "AS") for AS numbers. None when there is no such
// line or it cannot be read.
std::optional<NumberRange> iana_range(std::string_view answer);

// The widest block that IANA hands a registry, per kind of number, from
// IANA's own registries (https://www.iana.org/assignments/):
// - ipv4-address-space: every entry is a /8;
// - ipv6-unicast-address-assignments: the widest allocations are /12
//   (2400::/12 APNIC, 2600::/12 and 2630::/12 ARIN, 2800::/12 LACNIC,
//   2a00::/12 and 2a10::/12 RIPE NCC, 2c00::/12 AFRINIC); its wider
//   entries (2d00::/8, 2e00::/7, 3000::/4) are IANA's reserve and name no
//   registry;
// - as-numbers: blocks of 1024 numbers since the global ASN policy of
//   2010; the widest older 16-bit blocks hold 2048 (10240-12287, ARIN).
//   AS blocks start anywhere, so their bound is a count, with room to
//   spare above 2048.
// An address block must lie inside one aligned prefix of that length.
struct IanaWidestBlock {
  NumberKind kind;
  int prefix_length;  // addresses
  uint64_t numbers;   // AS numbers
};
inline constexpr IanaWidestBlock IANA_WIDEST_BLOCKS[] = {
    {NumberKind::Ipv4, 8, 0},
    {NumberKind::Ipv6, 12, 0},
    {NumberKind::Asn, 0, 4096},
};

// Whether IANA could have delegated the whole of `range` to one registry:
// no wider than IANA_WIDEST_BLOCKS allows, so never a whole family of
// numbers. A referral for a wider block is a lie or a mistake, and is not
// remembered for other queries.
bool within_iana_delegation(const NumberRange& range);

}  // namespace regscope
