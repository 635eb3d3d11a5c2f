#pragma once

// What an RDAP lookup asks for: the object the user named, recognised as a
// domain name, an IPv4 or IPv6 address or prefix, an AS number or an entity
// handle (or taken as the object class the user named), with the key that
// finds its service in the bootstrap registry and the path that asks the
// service for it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/result.hpp"

namespace regscope {

// Which bootstrap registry finds the service: by domain name, address,
// AS number or an entity handle's object tag (RFC 8521).
enum class RdapKind { Domain, Ipv4, Ipv6, Autnum, Entity };

// The object class a user can name for the lookup; Any recognises it from
// the object's form.
enum class RdapType { Any, Domain, Nameserver, Entity, Ip, Autnum };

struct RdapTypeName {
  std::string_view name;
  RdapType type;
};

// The names the command line accepts, in the order the help lists them.
inline constexpr RdapTypeName RDAP_TYPE_NAMES[] = {
    {"domain", RdapType::Domain}, {"nameserver", RdapType::Nameserver},
    {"entity", RdapType::Entity}, {"ip", RdapType::Ip},
    {"autnum", RdapType::Autnum},
};

// The type of a name of RDAP_TYPE_NAMES (exact, lower case); Any otherwise.
RdapType rdap_type_named(std::string_view name);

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
  // Relative to a service's base URL: "domain/...", "nameserver/...",
  // "entity/...", "ip/...", "autnum/...".
  std::string path;
  // The class an answer that does not name its own is read as: "domain",
  // "nameserver", "entity", "ip network" or "autnum".
  std::string object_class;
  std::string domain;  // Domain: the name in ASCII, lower case, no final dot
  // Ipv4, Ipv6: the address as a full-length prefix, or the prefix; for a
  // reverse-DNS name, the addresses it names.
  IpPrefix prefix;
  uint32_t asn = 0;  // Autnum
  // Entity: the object tags that may name the handle's registry, in the
  // order tried: the part after the last "-" (RFC 8521), then the part
  // before the first, which some registries put first ("ARIN-HOSTMASTER").
  std::vector<std::string> tags;
};

// "AS" (any case) and digits, or digits alone, make an AS number; an IPv4 or
// IPv6 literal with an optional "/length" an address or prefix; a name
// under in-addr.arpa or ip6.arpa a reverse-DNS domain found through the
// address bootstrap registries; a single label with a "-" in it (but not an
// "xn--" label) an entity handle; anything else a domain name, converted to
// its ASCII form (IDNA, UTS #46).
RdapQuery classify_rdap_query(std::string_view object);

// The object read as `type`; an object that cannot be of that type (an IP
// or AS number that does not parse) is an error, and so is one that would
// not be exactly one segment of the request's path (path_segment_error).
Result<RdapQuery> classify_rdap_query(std::string_view object, RdapType type);

// Why `object`, read as `type`, cannot be asked for: its segment of the
// path would be empty (a name that is only a dot), "." or ".." (an entity
// so named). A server, a proxy or libcurl would take those as steps of the
// path and ask for another object; percent-encoding them would change
// nothing, as "%2E" and "." are one character to RFC 3986. None for every
// other object.
std::optional<Error> path_segment_error(std::string_view object, RdapType type);

// A handle such as "ARIN-HOSTMASTER" or "WA2477-RIPE": one label, a tag
// after a "-" (not an IDN label such as "xn--p1ai", which is a name).
bool looks_like_handle(std::string_view object);

// The addresses a reverse-DNS name stands for ("2.0.192.in-addr.arpa" is
// 192.0.2.0/24, each ip6.arpa label four bits); false for any other name.
bool parse_reverse_dns_name(std::string_view name, IpPrefix& prefix);

// An address or prefix text ("192.0.2.0/24", "2001:db8::1"); false when it
// is neither.
bool parse_ip_prefix(std::string_view text, IpPrefix& prefix);

// Whether `outer` covers all of `inner` (same family, shorter or equal
// length, equal leading bits).
bool prefix_contains(const IpPrefix& outer, const IpPrefix& inner);

// The bootstrap registry file that lists the services for a kind of object:
// "dns.json", "ipv4.json", "ipv6.json", "asn.json" or "object-tags.json".
std::string_view bootstrap_file(RdapKind kind);

}  // namespace regscope
