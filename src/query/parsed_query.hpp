#pragma once

// The query, read once: what the user typed, what is sent for it, and what
// it names. Every room that asks "is this a domain, an address, an AS
// number?" asks it here, so that the roads, the servers, the cache and the
// fields all see the same query.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "query/idn_query.hpp"
#include "query/number_range.hpp"
#include "text/result.hpp"

namespace regscope {

// What a query names, told from its form in this order.
enum class QueryForm {
  AsNumber,      // "AS64496", "as64496", "64496"
  AsRange,       // "AS64496-AS64511", "64496 - 64511"
  Address,       // "192.0.2.1", "2001:db8::1"
  Prefix,        // "192.0.2.0/24", "2001:db8::/32"
  AddressRange,  // "192.0.2.0 - 192.0.2.255"
  Handle,        // "ARIN-HOSTMASTER", "WA2477-RIPE" (looks_like_handle)
  ReverseDns,    // "2.0.192.in-addr.arpa": a name that stands for addresses
  Domain,        // "example.com", "bücher.de" (is_domain_name, as sent)
  Text,          // anything else: a word, a query in a server's own language
};

struct ParsedQuery : QueryText {
  QueryForm form = QueryForm::Text;
  // The query read as a domain name, whatever its form: its ASCII form in
  // lower case, without a final dot (what an RDAP server is asked for a
  // domain or a name server).
  std::string name;
  // Domain, ReverseDns: the top-level domain of the name as sent, in its
  // letter case.
  std::string tld;
  // The numbers it names: the addresses of an Address, Prefix,
  // AddressRange or ReverseDns, the AS numbers of an AsNumber or AsRange.
  std::optional<NumberRange> numbers;
  // Address, Prefix: the address as written, its host bits kept
  // ("192.0.2.77" of "192.0.2.77/24").
  NumberRange::Value address{};
  // AsNumber: written with its "AS".
  bool as_prefix = false;
  // "AS42424..." in any letter case, whatever follows: the DN42 registry's.
  bool dn42_as_number = false;

  // A domain name, a reverse-DNS name included.
  bool is_domain() const { return form == QueryForm::Domain || form == QueryForm::ReverseDns; }
  // AsNumber: the number.
  uint32_t as_number() const { return numbers ? numbers->first_number() : 0; }
};

// The query as `to_ascii_query` converts it (and refuses what no server
// could be asked for), then what it names, from the form of what is sent.
Result<ParsedQuery> parse_query(std::string_view typed, ObjectForm form = ObjectForm::ByForm);

}  // namespace regscope
