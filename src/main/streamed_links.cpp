#include "main/streamed_links.hpp"

#include "hyperlink/registry_detection.hpp"
#include "hyperlink/registry_links.hpp"
#include "hyperlink/section_walk.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

// What a text that continues an answer begins with, so that the stage
// reads the registry current there as its own: a "source:" line naming it.
// The line is linked as it stands (no registry links a "source:" line) and
// taken off again.
std::string registry_line(Rir rir) {
  std::string line(SOURCE_PREFIX);
  line += ' ';
  line += rir_source_name(rir);
  line += '\n';
  return line;
}

}  // namespace

StreamedLinks::StreamedLinks(std::function<void(std::string_view)> take, size_t lookahead_bytes)
    : take_(std::move(take)), lookahead_bytes_(lookahead_bytes) {}

void StreamedLinks::add(std::string_view lines) {
  held_ += lines;
  walk();
  if (cut_ >= CHUNK_BYTES) {
    link_held(cut_);
  } else if (held_.size() >= lookahead_bytes_) {
    // Past the look-ahead, what is held is decided on what it shows.
    link_held(cut_ != 0 ? cut_ : held_.size());
  }
}

void StreamedLinks::finish() {
  link_held(held_.size());
  held_ = {};
}

// Finds the lines after which the text can be cut: those that name a
// registry in a "source:" line.
void StreamedLinks::walk() {
  // What it remembers points into the held text, which is not changed
  // while it walks.
  SourceLines source_lines;
  while (walked_ < held_.size()) {
    const size_t newline = held_.find('\n', walked_);
    if (newline == std::string::npos) return;  // the last line, at the end
    const std::string_view line = std::string_view(held_).substr(walked_, newline - walked_);
    std::optional<Rir> named;
    if (starts_with(line, SOURCE_PREFIX) && source_lines.read(line, named) && named) {
      cut_ = newline + 1;
      cut_registry_ = *named;
    }
    walked_ = newline + 1;
  }
}

void StreamedLinks::link_held(size_t end) {
  const size_t prefix = current_ ? registry_line(*current_).size() : 0;
  if (end <= prefix) return;
  std::string rest = held_.substr(end);
  held_.resize(end);
  // The registry current after these lines: the last one named, or, for
  // lines that name none, the one current before them or else the one
  // their banner shows.
  std::optional<Rir> after = current_;
  if (end == cut_) {
    after = cut_registry_;
  } else if (!after) {
    after = detect_rir(held_);
  }

  size_t skip = prefix;
  const bool linked = insert_registry_links_in_pieces(held_, [&](std::string_view piece) {
    const size_t skipped = std::min(skip, piece.size());
    piece.remove_prefix(skipped);
    skip -= skipped;
    if (!piece.empty()) take_(piece);
  });
  if (linked) {
    linking_ = true;
  } else {
    // No registry in these lines; once an earlier part was linked, their
    // line ends are made single as the whole text's would be.
    if (linking_) {
      drop_carriage_returns_before_line_feeds(held_);
      if (held_.back() != '\n') held_ += '\n';
    }
    take_(held_);
  }

  current_ = after;
  held_ = current_ ? registry_line(*current_) : std::string();
  walked_ = held_.size();
  cut_ = 0;
  held_ += rest;
  walk();
}

}  // namespace regscope
