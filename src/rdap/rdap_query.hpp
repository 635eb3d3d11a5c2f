#pragma once

// What an RDAP lookup asks for: the object the user named, recognised as a
// domain name, an IPv4 or IPv6 address or prefix, or an AS number, with the
// key that finds its service in the bootstrap registry and the path that
// asks the service for it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace regscope {

enum class RdapKind { Domain, Ipv4, Ipv6, Autnum };

// An address prefix: the network's bytes (4 or 16 used) and its length.
struct IpPrefix {
  RdapKind family = RdapKind::Ipv4;  // Ipv4 or Ipv6
  std::array<uint8_t, 16> bytes{};
  int length = 0;

  friend bool operator==(const IpPrefix&, const IpPrefix&) = default;
};

struct RdapQuery {
  RdapKind kind = RdapKind::Domain;
  std::string object;  // as the user wrote it
  std::string path;    // relative to a service's base URL: "domain/...", "ip/...", "autnum/..."
  std::string domain;  // Domain: the name in ASCII, lower case, no final dot
  IpPrefix prefix;     // Ipv4, Ipv6: the address as a full-length prefix, or the prefix
  uint32_t asn = 0;    // Autnum
};

// "AS" (any case) and digits, or digits alone, make an AS number; an IPv4 or
// IPv6 literal with an optional "/length" an address or prefix; anything
// else a domain name, converted to its ASCII form (IDNA, UTS #46).
RdapQuery classify_rdap_query(std::string_view object);

// An address or prefix text ("192.0.2.0/24", "2001:db8::1"); false when it
// is neither.
bool parse_ip_prefix(std::string_view text, IpPrefix& prefix);

// Whether `outer` covers all of `inner` (same family, shorter or equal
// length, equal leading bits).
bool prefix_contains(const IpPrefix& outer, const IpPrefix& inner);

// The bootstrap registry file that lists the services for a kind of object:
// "dns.json", "ipv4.json", "ipv6.json" or "asn.json".
std::string_view bootstrap_file(RdapKind kind);

}  // namespace regscope
