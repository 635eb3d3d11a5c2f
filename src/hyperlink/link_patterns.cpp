#include "hyperlink/link_patterns.hpp"

#include "hyperlink/osc8_link.hpp"
#include "hyperlink/registry_url.hpp"
#include "text/regex.hpp"

namespace regscope {
namespace {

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

std::span<const LinkPattern> link_patterns(Rir rir) {
  return rir_row(rir).link_patterns;
}

std::string apply_link_patterns(std::string_view section, Rir rir) {
  std::string text(section);
  for (const LinkPattern& link : link_patterns(rir)) {
    text = link_matches(text, constant_regex(link.pattern), rir);
  }
  return text;
}

}  // namespace regscope
