#pragma once

// The five regional Internet registries whose answers we link, and all we
// know about each in one row: the names their objects carry in "source:"
// lines, the phrases and the WHOIS host by which their banners are
// recognised, their RDAP host, their web query page, and which attribute
// values become links. Adding a registry is adding an enumerator and its
// row.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace regscope {

enum class Rir { Ripe, Arin, Apnic, Lacnic, Afrinic };

// An attribute whose value becomes a link. The pattern has two groups:
// group 1 is the attribute name with its colon and the white space after
// it, group 2 the value that is linked. It is anchored at a line start, so
// a line that a server coloured (it begins with an escape) is never linked,
// and it begins with the attribute name, which lets a linker try it only on
// lines that start with that name.
struct LinkPattern {
  std::string_view attribute;  // the name before the colon, e.g. "aut-num"
  const char* pattern;
};

// The attributes of the routing-registry format that several registries
// share.
inline constexpr LinkPattern AUT_NUM_LINK = {"aut-num", "(?m)^(aut-num:\\s+)(AS\\d+)"};
inline constexpr LinkPattern ORIGIN_LINK = {"origin", "(?m)^(origin:\\s+)(AS\\d+)"};
inline constexpr LinkPattern INETNUM_LINK = {
    "inetnum",
    "(?m)^(inetnum:\\s+)([0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+\\s*-\\s*"
    "[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+)"};
inline constexpr LinkPattern INET6NUM_LINK = {"inet6num",
                                              "(?m)^(inet6num:\\s+)([0-9a-fA-F:]+/\\d+)"};
inline constexpr LinkPattern ROUTE_LINK = {
    "route", "(?m)^(route:\\s+)([0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+/\\d+)"};
inline constexpr LinkPattern ROUTE6_LINK = {"route6", "(?m)^(route6:\\s+)([0-9a-fA-F:]+/\\d+)"};
inline constexpr LinkPattern ORGANISATION_LINK = {"organisation",
                                                  "(?m)^(organisation:\\s+)(ORG-[A-Z0-9-]+)"};
inline constexpr LinkPattern ORG_LINK = {"org", "(?m)^(org:\\s+)(ORG-[A-Z0-9-]+)"};
inline constexpr LinkPattern NIC_HDL_LINK = {"nic-hdl", "(?m)^(nic-hdl:\\s+)([A-Z0-9-]+)"};
inline constexpr LinkPattern ADMIN_C_LINK = {"admin-c", "(?m)^(admin-c:\\s+)([A-Z0-9-]+)"};
inline constexpr LinkPattern TECH_C_LINK = {"tech-c", "(?m)^(tech-c:\\s+)([A-Z0-9-]+)"};
inline constexpr LinkPattern MNTNER_LINK = {"mntner", "(?m)^(mntner:\\s+)([A-Z][A-Z0-9-]*)"};
inline constexpr LinkPattern MNT_BY_LINK = {"mnt-by", "(?m)^(mnt-by:\\s+)([A-Z][A-Z0-9-]*)"};
inline constexpr LinkPattern REVERSE_DOMAIN_LINK = {"domain",
                                                    "(?m)^(domain:\\s+)([a-zA-Z0-9.-]+\\.arpa)"};
inline constexpr LinkPattern AS_BLOCK_LINK = {"as-block",
                                              "(?m)^(as-block:\\s+)(AS\\d+\\s*-\\s*AS\\d+)"};

// ARIN's own attribute names.
inline constexpr LinkPattern NET_RANGE_LINK = {"NetRange", "(?m)^(NetRange:\\s+)([0-9.-]+)"};
inline constexpr LinkPattern CIDR_LINK = {"CIDR", "(?m)^(CIDR:\\s+)([0-9./]+)"};
inline constexpr LinkPattern ORIGIN_AS_LINK = {"OriginAS", "(?m)^(OriginAS:\\s+)(AS\\d+)"};
inline constexpr LinkPattern ORG_ID_LINK = {"OrgId", "(?m)^(OrgId:\\s+)([A-Z0-9-]+)"};
inline constexpr LinkPattern NET_NAME_LINK = {"NetName", "(?m)^(NetName:\\s+)([A-Z0-9-]+)"};

// Pattern tables, in the order the patterns are applied.
inline constexpr LinkPattern RIPE_LINKS[] = {
    AUT_NUM_LINK, ORIGIN_LINK,       INETNUM_LINK, INET6NUM_LINK,       ROUTE_LINK,
    ROUTE6_LINK,  ORGANISATION_LINK, ORG_LINK,     NIC_HDL_LINK,        ADMIN_C_LINK,
    TECH_C_LINK,  MNTNER_LINK,       MNT_BY_LINK,  REVERSE_DOMAIN_LINK, AS_BLOCK_LINK,
};
inline constexpr LinkPattern ARIN_LINKS[] = {
    NET_RANGE_LINK, CIDR_LINK,   ORIGIN_AS_LINK, ORG_ID_LINK,   NET_NAME_LINK,
    AUT_NUM_LINK,   ORIGIN_LINK, INETNUM_LINK,   INET6NUM_LINK,
};
inline constexpr LinkPattern APNIC_LINKS[] = {
    AUT_NUM_LINK, ORIGIN_LINK, INETNUM_LINK, INET6NUM_LINK, NIC_HDL_LINK, ADMIN_C_LINK, TECH_C_LINK,
};
// LACNIC and AFRINIC link the same attributes.
inline constexpr LinkPattern LACNIC_AFRINIC_LINKS[] = {
    AUT_NUM_LINK, ORIGIN_LINK, INETNUM_LINK, INET6NUM_LINK, NIC_HDL_LINK,
};

struct RirRow {
  Rir rir;
  std::string_view identifier;   // lower case: "ripe"
  std::string_view source_name;  // what "source:" lines name: "RIPE"
  // Phrases that only the registry's answers carry; its WHOIS host name in
  // an answer counts as one more.
  std::array<std::string_view, 3> banner_phrases;  // unused slots stay empty
  std::string_view whois_host;
  // The host of its RDAP service, by which an RDAP answer is known to be
  // the registry's.
  std::string_view rdap_host;
  // The web query page: https on `web_host`, `query_path`, and the query
  // key that takes the object's name.
  std::string_view web_host;
  std::string_view query_path;
  std::string_view query_key;
  std::span<const LinkPattern> link_patterns;
};

// One row per registry, in the order of the enumerators, which is also the
// order in which banner phrases are tested.
inline constexpr RirRow RIR_TABLE[] = {
    {Rir::Ripe,
     "ripe",
     "RIPE",
     {"% This is the RIPE Database query service", "RIPE-NCC"},
     "whois.ripe.net",
     "rdap.db.ripe.net",
     "apps.db.ripe.net",
     "/db-web-ui/query",
     "searchtext",
     RIPE_LINKS},
    {Rir::Arin,
     "arin",
     "ARIN",
     {"American Registry for Internet Numbers", "ARIN WHOIS data", "NetRange:"},
     "whois.arin.net",
     "rdap.arin.net",
     "search.arin.net",
     "/rdap/",
     "query",
     ARIN_LINKS},
    {Rir::Apnic,
     "apnic",
     "APNIC",
     {"Asia Pacific Network Information Centre", "APNIC WHOIS Database"},
     "whois.apnic.net",
     "rdap.apnic.net",
     "wq.apnic.net",
     "/apnic-bin/whois.pl",
     "searchtext",
     APNIC_LINKS},
    {Rir::Lacnic,
     "lacnic",
     "LACNIC",
     {"Latin American and Caribbean IP address Regional Registry", "LACNIC WHOIS"},
     "whois.lacnic.net",
     "rdap.lacnic.net",
     "query.milacnic.lacnic.net",
     "/home",
     "searchtext",
     LACNIC_AFRINIC_LINKS},
    {Rir::Afrinic,
     "afrinic",
     "AFRINIC",
     {"African Network Information Centre", "AFRINIC WHOIS"},
     "whois.afrinic.net",
     "rdap.afrinic.net",
     "afrinic.net",
     "/whois",
     "searchtext",
     LACNIC_AFRINIC_LINKS},
};

// Every registry, in table order.
inline constexpr std::array<Rir, std::size(RIR_TABLE)> ALL_RIRS = [] {
  std::array<Rir, std::size(RIR_TABLE)> rirs{};
  for (size_t i = 0; i < rirs.size(); ++i) rirs[i] = RIR_TABLE[i].rir;
  return rirs;
}();

namespace registry_table_checks {

// Names every enumerator: with warnings as errors, a registry added to
// `Rir` and not here fails the build (-Wswitch), and one added here
// without a row fails the assertion below.
constexpr bool is_enumerator(Rir rir) {
  switch (rir) {
    case Rir::Ripe:
    case Rir::Arin:
    case Rir::Apnic:
    case Rir::Lacnic:
    case Rir::Afrinic:
      return true;
  }
  return false;
}

constexpr bool rows_follow_enumerators() {
  for (size_t i = 0; i < std::size(RIR_TABLE); ++i) {
    if (RIR_TABLE[i].rir != static_cast<Rir>(i)) return false;
  }
  return !is_enumerator(static_cast<Rir>(std::size(RIR_TABLE)));
}

constexpr bool patterns_begin_with_their_attribute() {
  for (const RirRow& row : RIR_TABLE) {
    for (const LinkPattern& link : row.link_patterns) {
      const std::string_view pattern = link.pattern;
      constexpr std::string_view ANCHOR = "(?m)^(";
      if (!pattern.starts_with(ANCHOR) ||
          pattern.substr(ANCHOR.size(), link.attribute.size()) != link.attribute ||
          pattern.substr(ANCHOR.size() + link.attribute.size(), 1) != ":") {
        return false;
      }
    }
  }
  return true;
}

}  // namespace registry_table_checks

static_assert(registry_table_checks::rows_follow_enumerators(),
              "RIR_TABLE needs exactly one row per Rir, in the order of the enumerators");
static_assert(registry_table_checks::patterns_begin_with_their_attribute(),
              "a link pattern must begin with \"(?m)^(\" and its attribute name and colon");

// The row of `rir`.
constexpr const RirRow& rir_row(Rir rir) {
  return RIR_TABLE[static_cast<size_t>(rir)];
}

// The lower-case identifier: "ripe", "arin", "apnic", "lacnic", "afrinic".
constexpr std::string_view rir_identifier(Rir rir) {
  return rir_row(rir).identifier;
}

// The upper-case name of "source:" lines: "RIPE", "ARIN", ...
constexpr std::string_view rir_source_name(Rir rir) {
  return rir_row(rir).source_name;
}

// The registry whose source name is exactly `name`; none for anything else,
// including suffixed names such as "RIPE-NONAUTH".
std::optional<Rir> rir_from_source_name(std::string_view name);

}  // namespace regscope
