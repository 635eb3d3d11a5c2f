#include "hyperlink/registry_links.hpp"

#include "hyperlink/link_patterns.hpp"
#include "hyperlink/registry_detection.hpp"
#include "hyperlink/section_walk.hpp"

namespace regscope {

std::string insert_registry_links(std::string_view text) {
  if (!detect_rir(text)) return std::string(text);
  const auto sections = split_into_sections(text);
  if (sections.empty()) return std::string(text);
  std::string linked;
  linked.reserve(text.size());
  for (const auto& section : sections) {
    linked += section.rir ? apply_link_patterns(section.text, *section.rir) : section.text;
  }
  return linked;
}

}  // namespace regscope
