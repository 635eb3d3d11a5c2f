#include "hyperlink/link_patterns.hpp"

#include "hyperlink/osc8_link.hpp"
#include "hyperlink/registry_url.hpp"
#include "text/regex.hpp"

namespace regscope {
namespace {

// The attributes of the routing-registry format that several registries
// share.
constexpr const char* AUT_NUM = "(?m)^(aut-num:\\s+)(AS\\d+)";
constexpr const char* ORIGIN = "(?m)^(origin:\\s+)(AS\\d+)";
constexpr const char* INETNUM =
    "(?m)^(inetnum:\\s+)([0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+\\s*-\\s*"
    "[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+)";
constexpr const char* INET6NUM = "(?m)^(inet6num:\\s+)([0-9a-fA-F:]+/\\d+)";
constexpr const char* ROUTE = "(?m)^(route:\\s+)([0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+/\\d+)";
constexpr const char* ROUTE6 = "(?m)^(route6:\\s+)([0-9a-fA-F:]+/\\d+)";
constexpr const char* ORGANISATION = "(?m)^(organisation:\\s+)(ORG-[A-Z0-9-]+)";
constexpr const char* ORG = "(?m)^(org:\\s+)(ORG-[A-Z0-9-]+)";
constexpr const char* NIC_HDL = "(?m)^(nic-hdl:\\s+)([A-Z0-9-]+)";
constexpr const char* ADMIN_C = "(?m)^(admin-c:\\s+)([A-Z0-9-]+)";
constexpr const char* TECH_C = "(?m)^(tech-c:\\s+)([A-Z0-9-]+)";
constexpr const char* MNTNER = "(?m)^(mntner:\\s+)([A-Z][A-Z0-9-]*)";
constexpr const char* MNT_BY = "(?m)^(mnt-by:\\s+)([A-Z][A-Z0-9-]*)";
constexpr const char* REVERSE_DOMAIN = "(?m)^(domain:\\s+)([a-zA-Z0-9.-]+\\.arpa)";
constexpr const char* AS_BLOCK = "(?m)^(as-block:\\s+)(AS\\d+\\s*-\\s*AS\\d+)";

// ARIN's own attribute names.
constexpr const char* NET_RANGE = "(?m)^(NetRange:\\s+)([0-9.-]+)";
constexpr const char* CIDR = "(?m)^(CIDR:\\s+)([0-9./]+)";
constexpr const char* ORIGIN_AS = "(?m)^(OriginAS:\\s+)(AS\\d+)";
constexpr const char* ORG_ID = "(?m)^(OrgId:\\s+)([A-Z0-9-]+)";
constexpr const char* NET_NAME = "(?m)^(NetName:\\s+)([A-Z0-9-]+)";

constexpr const char* RIPE_PATTERNS[] = {
    AUT_NUM, ORIGIN,  INETNUM, INET6NUM, ROUTE,  ROUTE6,         ORGANISATION, ORG,
    NIC_HDL, ADMIN_C, TECH_C,  MNTNER,   MNT_BY, REVERSE_DOMAIN, AS_BLOCK,
};

constexpr const char* ARIN_PATTERNS[] = {
    NET_RANGE, CIDR, ORIGIN_AS, ORG_ID, NET_NAME, AUT_NUM, ORIGIN, INETNUM, INET6NUM,
};

constexpr const char* APNIC_PATTERNS[] = {
    AUT_NUM, ORIGIN, INETNUM, INET6NUM, NIC_HDL, ADMIN_C, TECH_C,
};

// LACNIC and AFRINIC link the same attributes.
constexpr const char* LACNIC_AFRINIC_PATTERNS[] = {
    AUT_NUM, ORIGIN, INETNUM, INET6NUM, NIC_HDL,
};

struct PatternTable {
  Rir rir;
  std::span<const char* const> patterns;
};

constexpr PatternTable PATTERN_TABLES[] = {
    {Rir::Ripe, RIPE_PATTERNS},
    {Rir::Arin, ARIN_PATTERNS},
    {Rir::Apnic, APNIC_PATTERNS},
    {Rir::Lacnic, LACNIC_AFRINIC_PATTERNS},
    {Rir::Afrinic, LACNIC_AFRINIC_PATTERNS},
};

// Replaces every match of `pattern` in `text`, left to right and without
// overlap, by group 1 and a link whose visible text is group 2.
std::string link_matches(std::string_view text, const RE2& pattern, Rir rir) {
  std::string linked;
  linked.reserve(text.size());
  re2::StringPiece groups[3];
  size_t copied = 0;
  size_t position = 0;
  while (position <= text.size() &&
         pattern.Match(text, position, text.size(), RE2::UNANCHORED, groups, 3)) {
    const auto match_start = static_cast<size_t>(groups[0].data() - text.data());
    const size_t match_end = match_start + groups[0].size();
    linked.append(text, copied, match_start - copied);
    linked += groups[1];
    linked += make_hyperlink(registry_url(rir, groups[2]), groups[2]);
    copied = match_end;
    // No table pattern matches the empty text, but never loop on one that
    // would.
    position = match_end > match_start ? match_end : match_end + 1;
  }
  linked.append(text, copied);
  return linked;
}

}  // namespace

std::span<const char* const> link_patterns(Rir rir) {
  for (const auto& table : PATTERN_TABLES) {
    if (table.rir == rir) return table.patterns;
  }
  return {};
}

std::string apply_link_patterns(std::string_view section, Rir rir) {
  std::string text(section);
  for (const char* pattern : link_patterns(rir)) {
    text = link_matches(text, constant_regex(pattern), rir);
  }
  return text;
}

}  // namespace regscope
