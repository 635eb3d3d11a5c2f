#include "hyperlink/registry_links.hpp"

#include "hyperlink/link_patterns.hpp"
#include "hyperlink/registry_detection.hpp"
#include "hyperlink/section_walk.hpp"
#include "text/text_buffer.hpp"

namespace regscope {

bool insert_registry_links_in_pieces(std::string& text,
                                     const std::function<void(std::string_view)>& take,
                                     size_t piece_bytes) {
  if (!detect_rir(text)) return false;
  // Linked lines end in a single "\n": the line ends are made so once, in
  // place, and the sections are ranges of that text.
  drop_carriage_returns_before_line_feeds(text);
  const LinkedPieceFlush flush{piece_bytes, take};
  SectionLinker linker;
  std::string piece;
  piece.reserve(piece_bytes + piece_bytes / 2);
  // A detected registry means a line that is not blank, so there is at
  // least one section, and the sections cover the whole text.
  for (const SectionSpan& section : section_spans(text)) {
    const std::string_view lines(text.data() + section.begin, section.end - section.begin);
    if (section.rir) {
      linker.append(piece, lines, *section.rir, flush);
    } else if (lines.size() >= piece_bytes && lines.back() == '\n') {
      // Lines without links go on as they are, without a copy.
      if (!piece.empty()) flush.hand_over(piece);
      take(lines);
      continue;
    } else {
      piece += lines;
    }
    if (flush.wants(piece) && piece.back() == '\n') flush.hand_over(piece);
  }
  if (!piece.empty() && piece.back() != '\n') piece += '\n';
  if (!piece.empty()) flush.hand_over(piece);
  return true;
}

std::string insert_registry_links(std::string text) {
  std::string linked;
  // Links make an answer up to about half as long again; room for twice
  // costs nothing until written.
  reserve_text(linked, 2 * text.size() + 64);
  if (!insert_registry_links_in_pieces(text,
                                       [&linked](std::string_view piece) { linked += piece; })) {
    return text;
  }
  return linked;
}

}  // namespace regscope
