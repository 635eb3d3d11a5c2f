#include "hyperlink/registry_detection.hpp"

#include <algorithm>

#include "text/regex.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

// A phrase of the registry's banner, or its WHOIS host name, occurs in the
// text.
bool has_banner_phrase(std::string_view text, const RirRow& row) {
  return contains(text, row.whois_host) ||
         std::any_of(
             row.banner_phrases.begin(), row.banner_phrases.end(),
             [&](std::string_view phrase) { return !phrase.empty() && contains(text, phrase); });
}

// Calls `found` with the registry of each "source:" line, in order, until
// it returns true.
template <typename Found>
void for_each_source(std::string_view text, Found&& found) {
  // Most answers have no "source:" line at all: the pattern is compiled
  // and run only for one that may. The text of an RDAP answer names its
  // URL on an "rdap-source:" line, which is none.
  if (!starts_with(text, "source:") && text.find("\nsource:") == std::string_view::npos) return;
  const RE2& source_line = constant_regex(SOURCE_LINE_PATTERN);
  re2::StringPiece groups[2];
  size_t position = 0;
  // Matching on the whole text from a position, rather than on what is left
  // of it, keeps "^" true only at real line starts.
  while (position < text.size() &&
         source_line.Match(text, position, text.size(), RE2::UNANCHORED, groups, 2)) {
    if (const auto rir = rir_from_source_name(trim(groups[1])); rir && found(*rir)) return;
    position = static_cast<size_t>(groups[0].data() - text.data()) + groups[0].size();
  }
}

}  // namespace

std::vector<Rir> testing_only::registries_in_sources(std::string_view text) {
  std::vector<Rir> registries;
  for_each_source(text, [&registries](Rir rir) {
    if (std::find(registries.begin(), registries.end(), rir) == registries.end()) {
      registries.push_back(rir);
    }
    return false;
  });
  return registries;
}

std::optional<Rir> detect_rir(std::string_view text) {
  // The first known source decides: a large answer is not read further.
  std::optional<Rir> named;
  for_each_source(text, [&named](Rir rir) {
    named = rir;
    return true;
  });
  if (named) return named;
  for (const RirRow& row : RIR_TABLE) {
    if (has_banner_phrase(text, row)) return row.rir;
  }
  return std::nullopt;
}

}  // namespace regscope
