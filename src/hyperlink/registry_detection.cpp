#include "hyperlink/registry_detection.hpp"

#include <algorithm>

#include "text/regex.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

constexpr const char* SOURCE_LINE = "(?m)^source:\\s*([A-Z-]+)";

// A phrase of the registry's banner, or its WHOIS host name, occurs in the
// text.
bool has_banner_phrase(std::string_view text, const RirRow& row) {
  return contains(text, row.whois_host) ||
         std::any_of(
             row.banner_phrases.begin(), row.banner_phrases.end(),
             [&](std::string_view phrase) { return !phrase.empty() && contains(text, phrase); });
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
  for (const RirRow& row : RIR_TABLE) {
    if (has_banner_phrase(text, row)) return row.rir;
  }
  return std::nullopt;
}

}  // namespace regscope
