#include "hyperlink/registry_links.hpp"

#include "hyperlink/link_patterns.hpp"
#include "hyperlink/registry_detection.hpp"
#include "hyperlink/section_walk.hpp"
#include "text/line_feeds.hpp"
#include "text/text.hpp"
#include "text/text_buffer.hpp"

namespace regscope {
namespace {

// Walks the lines of an answer once, cutting its sections as it goes (see
// section_walk.hpp) and linking each line with the patterns of its
// section's registry. Only the lines before a section's first known
// "source:" line have to wait for it to learn their registry (and the
// last section's, when no line names it, for the end of the text): they
// are linked when it comes.
class AnswerLinker {
 public:
  AnswerLinker(std::string_view text, const LinkedPieceFlush& flush)
      : text_(text), flush_(flush), line_feeds_(text), lines_(text) {
    piece_.reserve(flush.piece_bytes + flush.piece_bytes / 2);
  }

  void run() {
    size_t line = 0;
    while (line < text_.size()) {
      const size_t newline = line_feeds_.find(line);
      const size_t line_end = newline == std::string_view::npos ? text_.size() : newline + 1;
      if (text_[line] == SOURCE_PREFIX.front() &&
          text_.compare(line, SOURCE_PREFIX.size(), SOURCE_PREFIX) == 0) {
        read_source_line(line, line_end);
      }
      line = current_ ? link(line, line_end, *current_) : line_end;
    }
    if (current_) {
      lines_.copy_to(piece_, text_.size());
    } else {
      // The last section named no registry: what its own lines show.
      const std::string_view rest = text_.substr(undecided_);
      if (const auto rir = detect_rir(rest)) {
        link_lines(undecided_, text_.size(), *rir);
        lines_.copy_to(piece_, text_.size());
      } else if (rest.size() >= flush_.piece_bytes && rest.back() == '\n' && flush_.take) {
        // Lines without links go on as they are, without a copy.
        lines_.copy_to(piece_, undecided_);
        if (!piece_.empty()) flush_.hand_over(piece_);
        flush_.take(rest);
        return;
      } else {
        lines_.copy_to(piece_, text_.size());
      }
    }
    if (!piece_.empty() && piece_.back() != '\n') piece_ += '\n';
    if (!piece_.empty()) flush_.hand_over(piece_);
  }

 private:
  void read_source_line(size_t line, size_t line_end) {
    const size_t content_end = text_[line_end - 1] == '\n' ? line_end - 1 : line_end;
    std::optional<Rir> named;
    if (!source_lines_.read(text_.substr(line, content_end - line), named)) return;
    switch (source_change(current_, named)) {
      case SourceChange::None:
        break;
      case SourceChange::Adopt:
        // The lines since the last cut belong to the section this line
        // names.
        if (!current_) link_lines(undecided_, line, *named);
        current_ = named;
        break;
      case SourceChange::Switch:
        // The lines before were linked for the registry that was current.
        current_ = named;
        break;
      case SourceChange::Close:
        current_.reset();
        undecided_ = line;
        break;
    }
  }

  // Links one line; hands the piece over at the start of the next line
  // once it is large enough with the lines that wait to be copied into it.
  size_t link(size_t line, size_t line_end, Rir rir) {
    const size_t next = lines_.link_line(piece_, line, line_end, rir);
    if (flush_.take && next < text_.size() &&
        piece_.size() + (next - lines_.copied()) >= flush_.piece_bytes) {
      lines_.copy_to(piece_, next);
      flush_.hand_over(piece_);
    }
    return next;
  }

  void link_lines(size_t begin, size_t end, Rir rir) {
    size_t line = begin;
    while (line < end) {
      const size_t newline = line_feeds_.find(line);
      line = link(line, newline == std::string_view::npos ? text_.size() : newline + 1, rir);
    }
  }

  std::string_view text_;
  const LinkedPieceFlush& flush_;
  LineFeeds line_feeds_;
  LineLinker lines_;
  SourceLines source_lines_;
  std::string piece_;
  std::optional<Rir> current_;
  size_t undecided_ = 0;  // without a current registry, where its lines start
};

}  // namespace

bool insert_registry_links_in_pieces(std::string& text,
                                     const std::function<void(std::string_view)>& take,
                                     size_t piece_bytes) {
  if (!detect_rir(text)) return false;
  // Linked lines end in a single "\n": the line ends are made so once, in
  // place, and the walk reads that text.
  drop_carriage_returns_before_line_feeds(text);
  AnswerLinker(text, {piece_bytes, take}).run();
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

std::string testing_only::insert_registry_links_section_by_section(std::string_view text) {
  using testing_only::SectionSpan;
  if (!detect_rir(text)) return std::string(text);
  std::string lines(text);
  drop_carriage_returns_before_line_feeds(lines);
  std::string linked;
  for (const SectionSpan& section : testing_only::section_spans(lines)) {
    const std::string_view part(lines.data() + section.begin, section.end - section.begin);
    linked += section.rir ? testing_only::apply_link_patterns_one_by_one(part, *section.rir)
                          : std::string(part);
  }
  if (!linked.empty() && linked.back() != '\n') linked += '\n';
  return linked;
}

}  // namespace regscope
