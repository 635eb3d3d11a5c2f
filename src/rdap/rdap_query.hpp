#pragma once

// What an RDAP lookup asks for: the object the user named, as a domain name,
// an IPv4 or IPv6 address or prefix, an AS number or an entity handle (by
// its form or as the object class the user named), with the key that
// finds its service in the bootstrap registry and the path that asks the
// service for it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "query/number_range.hpp"
#include "query/parsed_query.hpp"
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

struct RdapQuery {
  RdapKind kind = RdapKind::Domain;
  std::string object;  // as sent
  // Relative to a service's base URL: "domain/...", "nameserver/...",
  // "entity/...", "ip/...", "autnum/...".
  std::string path;
  // The class an answer that does not name its own is read as: "domain",
  // "nameserver", "entity", "ip network" or "autnum".
  std::string object_class;
  std::string domain;  // Domain: the name in ASCII, lower case, no final dot
  // Ipv4, Ipv6: the addresses asked for; for a reverse-DNS name, the
  // addresses it names.
  NumberRange addresses;
  uint32_t asn = 0;  // Autnum
  // Entity: the object tags that may name the handle's registry, in the
  // order tried: the part after the last "-" (RFC 8521), then the part
  // before the first, which some registries put first ("ARIN-HOSTMASTER").
  std::vector<std::string> tags;
};

// By the query's form: an AS number, an address or prefix, a handle (and
// an AS range, which RDAP has no class for, as the handle it looks like),
// a reverse-DNS domain found through the address bootstrap registries, or
// else a domain name.
RdapQuery classify_rdap_query(const ParsedQuery& query);

// The query read as `type`; a query that cannot be of that type (not an
// IP address or prefix, not an AS number) is an error, and so is one that
// would not be exactly one segment of the request's path
// (path_segment_error).
Result<RdapQuery> classify_rdap_query(const ParsedQuery& query, RdapType type);

// Why `query`, read as `type`, cannot be asked for: its segment of the
// path would be empty (a name that is only a dot), "." or ".." (an entity
// so named). A server, a proxy or libcurl would take those as steps of the
// path and ask for another object; percent-encoding them would change
// nothing, as "%2E" and "." are one character to RFC 3986. None for every
// other query.
std::optional<Error> path_segment_error(const ParsedQuery& query, RdapType type);

// The bootstrap registry file that lists the services for a kind of object:
// "dns.json", "ipv4.json", "ipv6.json", "asn.json" or "object-tags.json".
std::string_view bootstrap_file(RdapKind kind);

}  // namespace regscope
