#include "legal/legal_notices.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "text/ascii.hpp"
#include "text/escape_sequences.hpp"
#include "text/key_colon.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

// Registries' keys are a few words ("URL of the ICANN Whois Inaccuracy
// Complaint Form" is the longest we know, at eight); a sentence that runs
// on to a colon is longer.
constexpr size_t MOST_KEY_WORDS = 8;

// The line as a terminal shows it: without colours and without the CR of a
// CR LF line end, from its first character that is not white space.
std::string_view shown(std::string_view line, std::string& scratch) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.find(ESC) != std::string_view::npos) {
    scratch.clear();
    for (size_t i = 0; i < line.size();) {
      if (line[i] == ESC) {
        i = escape_sequence_end(line, i);
      } else {
        scratch += line[i++];
      }
    }
    line = scratch;
  }
  return trim_start(line);
}

bool is_blank(std::string_view shown_line) {
  return trim_end(shown_line).empty();
}

// A line of signs only, that frames or separates: "#", "%%", "-- ".
bool is_wordless(std::string_view shown_line) {
  const std::string_view line = trim_end(shown_line);
  return !line.empty() && line.find_first_not_of("%#*-=_~") == std::string_view::npos;
}

// Whether a sentence ends with the line, so that a colon on the next one
// is not the sentence running on.
bool ends_sentence(std::string_view shown_line) {
  const std::string_view line = trim_end(shown_line);
  return line.empty() || std::strchr(".:!?", line.back()) != nullptr;
}

// A "key: value" line among a notice's sentences: a key of a few words
// with no punctuation of a sentence, which begins with a capital (as the
// keys of gTLD answers do), or follows a finished sentence, or is one
// hyphenated word (as RPSL keys are: "nic-hdl"). "to: (1) allow ..." in
// the middle of Verisign's terms is none of these.
bool is_field_line(std::string_view shown_line, bool after_sentence) {
  const size_t colon = key_colon(shown_line);
  if (colon == std::string_view::npos) return false;
  const std::string_view key = trim(shown_line.substr(0, colon));
  if (key.empty() || key.find_first_of(",;!?\"") != std::string_view::npos) return false;
  if (split_whitespace(key).size() > MOST_KEY_WORDS) return false;
  const size_t letter = static_cast<size_t>(
      std::find_if(
          key.begin(), key.end(),
          [](char c) { return is_ascii_letter(c) || static_cast<unsigned char>(c) >= 0x80; }) -
      key.begin());
  if (letter == key.size()) return false;
  // A letter beyond ASCII has no case we can tell here: taken for a key.
  const char first = key[letter];
  if (!is_ascii_letter(first) || (first >= 'A' && first <= 'Z') || after_sentence) return true;
  return key.find_first_of(" \t") == std::string_view::npos && contains(key, "-");
}

// ">>> Last update of WHOIS database: ... <<<" stays, whatever precedes it.
bool is_last_update_line(std::string_view shown_line) {
  return starts_with(shown_line, ">>>");
}

const LegalNotice* notice_opened_by(std::string_view shown_line) {
  // The first character of each opening, in either case: most lines begin
  // with none of them.
  static const auto FIRST = [] {
    std::array<bool, 256> first{};
    for (const LegalNotice& notice : LEGAL_NOTICES) {
      const char c = notice.opening.front();
      first[static_cast<unsigned char>(ascii_lower(c))] = true;
      first[static_cast<unsigned char>(ascii_upper(c))] = true;
    }
    return first;
  }();
  if (shown_line.empty() || !FIRST[static_cast<unsigned char>(shown_line.front())]) return nullptr;
  for (const LegalNotice& notice : LEGAL_NOTICES) {
    if (shown_line.size() >= notice.opening.size() &&
        equals_ignoring_ascii_case(shown_line.substr(0, notice.opening.size()), notice.opening) &&
        (notice.also.empty() || contains_ignoring_ascii_case(shown_line, notice.also))) {
      return &notice;
    }
  }
  return nullptr;
}

}  // namespace

// The judgement walks the lines once. What stays goes to the caller's
// output at once, except a run of wordless lines, which is held back until
// the next line tells whether a notice opens there and takes them with it.
class LegalNoticeFilter::Walk {
 public:
  Walk(std::vector<size_t>* dropped_lines, size_t frame_lines)
      : dropped_lines_(dropped_lines), most_frame_lines_(frame_lines) {}

  void add(std::string_view text, std::string& out) {
    size_t read = 0;
    while (read < text.size()) {
      const size_t newline = text.find('\n', read);
      const size_t end = newline == std::string_view::npos ? text.size() : newline + 1;
      const std::string_view line = text.substr(read, end - read);
      const std::string_view content =
          newline == std::string_view::npos ? line : line.substr(0, line.size() - 1);
      ++line_number_;
      if (judge(shown(content, scratch_))) {
        keep(line, out);
      } else {
        drop(line, out);
      }
      read = end;
    }
  }

  void finish(std::string& out) {
    write_frame(out);
    out += carried_;
    carried_.clear();
  }

  const HiddenNotices& hidden() const { return hidden_; }

 private:
  enum class State { Outside, InNotice, AfterNotice };

  // Whether the line stays; moves from notice to notice.
  bool judge(std::string_view line) {
    if (state_ == State::InNotice) {
      if (notice_->extent == NoticeExtent::CommentBlock) {
        if (!line.empty() && line.front() == notice_->opening.front()) return false;
        state_ = State::AfterNotice;
      } else if (is_blank(line)) {
        if (notice_->extent == NoticeExtent::Paragraph) state_ = State::AfterNotice;
        return false;
      } else if (is_last_update_line(line) || is_field_line(line, after_sentence_) ||
                 notice_opened_by(line)) {
        state_ = State::Outside;
      } else {
        after_sentence_ = ends_sentence(line);
        return false;
      }
    }
    if (state_ == State::AfterNotice) {
      if (is_blank(line)) return false;
      state_ = State::Outside;
    }
    if (const LegalNotice* notice = notice_opened_by(line)) {
      open(*notice, line);
      return false;
    }
    kept_wordless_ = is_wordless(line);
    return true;
  }

  void open(const LegalNotice& notice, std::string_view line) {
    ++hidden_.notices;
    notice_ = &notice;
    after_sentence_ = ends_sentence(line);
    state_ = State::InNotice;
    // The frame lines just before it are the notice's.
    carry_colours(frame_);
    hidden_.lines += frame_lines_;
    if (dropped_lines_) {
      for (size_t back = frame_lines_; back > 0; --back) {
        dropped_lines_->push_back(line_number_ - back);
      }
    }
    frame_.clear();
    frame_lines_ = 0;
  }

  void keep(std::string_view line, std::string& out) {
    // Colours of the lines dropped before this one still reach it. (A line
    // is dropped only after the frame before it is written.)
    out += carried_;
    carried_.clear();
    if (!kept_wordless_) {
      write_frame(out);
      out += line;
      return;
    }
    if (frame_lines_ == most_frame_lines_) {
      // Past the bound, the oldest line of the run stays whatever follows.
      const size_t first = frame_.find('\n');
      out.append(frame_, 0, first + 1);
      frame_.erase(0, first + 1);
      --frame_lines_;
    }
    frame_ += line;
    ++frame_lines_;
  }

  void drop(std::string_view line, std::string& out) {
    ++hidden_.lines;
    if (dropped_lines_) dropped_lines_->push_back(line_number_);
    // Frame lines belong to the notice right after them, not to one
    // further on.
    write_frame(out);
    carry_colours(line);
  }

  void write_frame(std::string& out) {
    out += frame_;
    frame_.clear();
    frame_lines_ = 0;
  }

  // Only the colours are kept of a dropped text: every sequence in its
  // order, so that the terminal ends in the state it would have been in.
  void carry_colours(std::string_view dropped) {
    for (size_t i = dropped.find(ESC); i != std::string_view::npos; i = dropped.find(ESC, i + 1)) {
      if (const size_t length = sgr_at(dropped, i).length)
        carried_.append(dropped.substr(i, length));
    }
  }

  std::vector<size_t>* dropped_lines_;
  size_t most_frame_lines_;
  size_t line_number_ = 0;
  std::string scratch_;
  std::string carried_;
  State state_ = State::Outside;
  const LegalNotice* notice_ = nullptr;
  bool after_sentence_ = true;
  bool kept_wordless_ = false;
  // The run of wordless lines that ends what was kept, held back.
  std::string frame_;
  size_t frame_lines_ = 0;
  HiddenNotices hidden_;
};

LegalNoticeFilter::LegalNoticeFilter(std::vector<size_t>* dropped_lines, size_t frame_lines)
    : walk_(std::make_unique<Walk>(dropped_lines, frame_lines)) {}
LegalNoticeFilter::~LegalNoticeFilter() = default;

void LegalNoticeFilter::add(std::string_view lines, std::string& out) {
  walk_->add(lines, out);
}

void LegalNoticeFilter::finish(std::string& out) {
  walk_->finish(out);
}

const HiddenNotices& LegalNoticeFilter::hidden() const {
  return walk_->hidden();
}

HiddenNotices hide_legal_notices(std::string& text) {
  LegalNoticeFilter filter(nullptr, SIZE_MAX);
  std::string kept;
  kept.reserve(text.size());
  filter.add(text, kept);
  filter.finish(kept);
  // What kept everything is the text as it was.
  if (filter.hidden().lines > 0) text = std::move(kept);
  return filter.hidden();
}

std::vector<size_t> testing_only::hidden_line_numbers(std::string text) {
  std::vector<size_t> lines;
  LegalNoticeFilter filter(&lines, SIZE_MAX);
  std::string kept;
  filter.add(text, kept);
  filter.finish(kept);
  return lines;
}

}  // namespace regscope
