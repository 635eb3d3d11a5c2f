#include "hyperlink/registry_links.hpp"

#include "hyperlink/link_patterns.hpp"
#include "hyperlink/registry_detection.hpp"
#include "hyperlink/section_walk.hpp"
#include "text/text_buffer.hpp"

namespace regscope {

std::string insert_registry_links(std::string text) {
  if (!detect_rir(text)) return text;
  // Linked lines end in a single "\n": the line ends are made so once, in
  // place, and the sections are ranges of that text.
  drop_carriage_returns_before_line_feeds(text);
  // A detected registry means a line that is not blank, so there is at
  // least one section, and the sections cover the whole text.
  const auto sections = section_spans(text);
  std::string linked;
  // Links make an answer up to about half as long again; room for twice
  // costs nothing until written.
  reserve_text(linked, 2 * text.size() + 64);
  for (const SectionSpan& section : sections) {
    const std::string_view lines(text.data() + section.begin, section.end - section.begin);
    if (section.rir) {
      append_linked_section(linked, lines, *section.rir);
    } else {
      linked += lines;
    }
  }
  if (!linked.empty() && linked.back() != '\n') linked += '\n';
  return linked;
}

}  // namespace regscope
