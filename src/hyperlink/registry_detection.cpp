#include "hyperlink/registry_detection.hpp"

#include <algorithm>
#include <array>

#include "hyperlink/registry_hosts.hpp"
#include "text/regex.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

constexpr const char* SOURCE_LINE = "(?m)^source:\\s*([A-Z-]+)";

// Phrases that only an answer of the registry carries, in test order. The
// registry's WHOIS host name is one of them.
struct BannerPhrases {
  Rir rir;
  std::array<std::string_view, 4> phrases;  // unused slots stay empty
};

constexpr BannerPhrases BANNER_PHRASES[] = {
    {Rir::Ripe,
     {"% This is the RIPE Database query service", registry_hosts(Rir::Ripe).whois_host,
      "RIPE-NCC"}},
    {Rir::Arin,
     {"American Registry for Internet Numbers", "ARIN WHOIS data",
      "NetRange:", registry_hosts(Rir::Arin).whois_host}},
    {Rir::Apnic,
     {"Asia Pacific Network Information Centre", "APNIC WHOIS Database",
      registry_hosts(Rir::Apnic).whois_host}},
    {Rir::Lacnic,
     {"Latin American and Caribbean IP address Regional Registry", "LACNIC WHOIS",
      registry_hosts(Rir::Lacnic).whois_host}},
    {Rir::Afrinic,
     {"African Network Information Centre", "AFRINIC WHOIS",
      registry_hosts(Rir::Afrinic).whois_host}},
};

bool has_banner_phrase(std::string_view text, const BannerPhrases& banner) {
  return std::any_of(banner.phrases.begin(), banner.phrases.end(), [&](std::string_view phrase) {
    return !phrase.empty() && contains(text, phrase);
  });
}

}  // namespace

std::vector<Rir> registries_in_sources(std::string_view text) {
  const RE2& source_line = constant_regex(SOURCE_LINE);
  std::vector<Rir> registries;
  re2::StringPiece groups[2];
  size_t position = 0;
  // Matching on the whole text from a position, rather than on what is left
  // of it, keeps "^" true only at real line starts.
  while (position < text.size() &&
         source_line.Match(text, position, text.size(), RE2::UNANCHORED, groups, 2)) {
    const auto rir = rir_from_source_name(trim(groups[1]));
    if (rir && std::find(registries.begin(), registries.end(), *rir) == registries.end()) {
      registries.push_back(*rir);
    }
    position = static_cast<size_t>(groups[0].data() - text.data()) + groups[0].size();
  }
  return registries;
}

std::optional<Rir> detect_rir(std::string_view text) {
  if (const auto named = registries_in_sources(text); !named.empty()) return named.front();
  for (const auto& banner : BANNER_PHRASES) {
    if (has_banner_phrase(text, banner)) return banner.rir;
  }
  return std::nullopt;
}

}  // namespace regscope
