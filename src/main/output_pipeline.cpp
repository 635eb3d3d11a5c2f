#include "main/output_pipeline.hpp"

#include <optional>

#include "colorize/color_stage.hpp"
#include "colorize/output_estimate.hpp"
#include "hyperlink/registry_links.hpp"
#include "legal/legal_notices.hpp"
#include "main/streamed_links.hpp"
#include "markdown/markdown_stage.hpp"
#include "style/color_switch.hpp"
#include "text/escape_sequences.hpp"
#include "text/sgr_state.hpp"
#include "text/terminal_safety.hpp"

namespace regscope {
namespace {

// Text goes from stage to stage in pieces of whole lines of about this
// size, so that what each stage makes of one is small however large the
// answer.
constexpr size_t STAGE_PIECE_BYTES = size_t{256} << 10;

// The end of the first piece of `text`: past the first line feed at or
// after `bytes`, or the end.
size_t piece_end(std::string_view text, size_t bytes) {
  if (text.size() <= bytes) return text.size();
  const size_t newline = text.find('\n', bytes - 1);
  return newline == std::string_view::npos ? text.size() : newline + 1;
}

// Calls `take` with `text` in pieces of whole lines of about `bytes`.
template <typename Take>
void in_pieces(std::string_view text, size_t bytes, Take&& take) {
  while (!text.empty()) {
    const size_t end = piece_end(text, bytes);
    take(text.substr(0, end));
    text.remove_prefix(end);
  }
}

bool holds_sgr(std::string_view text) {
  for (size_t i = text.find(ESC); i != std::string_view::npos; i = text.find(ESC, i + 1)) {
    if (sgr_at(text, i).length != 0) return true;
  }
  return false;
}

void log_hidden_notices(const HiddenNotices& hidden, const VerboseLog& log) {
  if (hidden.notices == 0) return;
  log.labelled("Legal notices hidden", TextStyle::fg(AnsiColor::BrightCyan),
               std::to_string(hidden.notices) + (hidden.notices == 1 ? " notice, " : " notices, ") +
                   std::to_string(hidden.lines) + (hidden.lines == 1 ? " line" : " lines"),
               TextStyle::fg(AnsiColor::BrightWhite));
}

}  // namespace

OutputOptions OutputOptions::plain_text() const {
  OutputOptions plain = *this;
  plain.markdown = false;
  plain.images = false;
  plain.no_server_color = true;
  return plain;
}

// The stages after neutralising, in their order: legal notices, Markdown,
// links, colours; then the final reset. What each makes goes straight on
// to the next.
class OutputPipeline::Stages {
 public:
  Stages(bool color_applied, const OutputOptions& options, const VerboseLog& log,
         const EnvLookup& env, OutputTake take, bool neutralized)
      : neutralize_(!neutralized),
        options_(options),
        colors_{color_applied, options.no_color, options.no_server_color, options.mtf},
        decision_(decide_coloring(colors_)),
        log_(log),
        env_(env),
        take_(std::move(take)) {
    if (decision_.colorize) {
      colored_.emplace(colors_, OUTPUT_PIECE_BYTES + OUTPUT_PIECE_BYTES / 2);
    }
  }

  void whole(std::string text) {
    text = neutralized(std::move(text));
    // Before any stage: what the stages would render, link or colour of a
    // notice is gone with it.
    if (options_.hide_legal) log_hidden_notices(hide_legal_notices(text), log_);
    if (options_.markdown && rendered_markdown(text)) return;
    link_whole(std::move(text));
    end_stages();
  }

  // Whole lines of a streamed answer; the last piece may end without a
  // line feed.
  void lines(std::string_view text) {
    std::string safe;
    if (neutralize_ && may_need_neutralizing(text)) {
      note_controls(text);
      safe = neutralize_controls(text);
      text = safe;
    }
    if (!options_.hide_legal) {
      filtered(text);
      return;
    }
    if (!legal_) legal_.emplace();
    legal_->add(text, kept_);
    filtered(kept_);
    kept_.clear();
  }

  void finish_streamed() {
    if (legal_) {
      legal_->finish(kept_);
      filtered(kept_);
      kept_ = {};
      log_hidden_notices(legal_->hidden(), log_);
    }
    if (options_.markdown) {
      // Markdown is told by the whole text, and rendered whole.
      if (rendered_markdown(markdown_)) return;
      link_whole(std::move(markdown_));
    } else if (links_) {
      links_->finish();
    }
    end_stages();
  }

 private:
  // The answer is untrusted: only colour survives from it. Every stage adds
  // its own sequences after this point. Most answers hold no control
  // character at all and are taken over as they are.
  std::string neutralized(std::string text) {
    if (!neutralize_ || !may_need_neutralizing(text)) return text;
    note_controls(text);
    return neutralize_controls(text);
  }

  // Colours the server left set would outlast us on the user's terminal.
  // Only a text with a control character can hold an escape: without one,
  // every SGR sequence of the output is a stage's own, and the stages close
  // every style they open.
  void note_controls(std::string_view text) {
    if (text.find(ESC) != std::string_view::npos) watch_attributes_ = true;
  }

  bool rendered_markdown(const std::string& text) {
    auto markdown =
        markdown_stage(text, {options_.markdown, options_.images, options_.terminal}, env_, log_);
    if (!markdown.rendered) return false;
    // A successful rendering ends the pipeline. Its styles are the
    // renderer's own, and pictures are drawn among them.
    watch_attributes_ = true;
    emit(markdown.text);
    end_output();
    return true;
  }

  // A streamed piece after the legal notices.
  void filtered(std::string_view text) {
    if (text.empty()) return;
    if (options_.markdown) {
      markdown_ += text;
    } else if (!options_.no_hyperlinks) {
      if (!links_) {
        links_.emplace([this](std::string_view piece) { linked(piece); });
      }
      links_->add(text);
    } else {
      linked(text);
    }
  }

  // The links of a whole text, made in pieces; the text is taken over.
  void link_whole(std::string text) {
    if (!options_.no_hyperlinks &&
        insert_registry_links_in_pieces(text, [this](std::string_view piece) { linked(piece); })) {
      return;
    }
    in_pieces(text, STAGE_PIECE_BYTES, [this](std::string_view piece) { linked(piece); });
  }

  // A piece after the hyperlink stage: to the colour stage, or out.
  void linked(std::string_view piece) {
    if (!colored_) {
      emit(piece);
      return;
    }
    colored_->add(piece);
    if (colored_->made() >= OUTPUT_PIECE_BYTES) {
      colored_->hand_over([this](std::string_view made) { emit(made); });
    }
  }

  void end_stages() {
    if (colored_) {
      emit(colored_->finish(log_));
    } else if (decision_.message) {
      log_.line(decision_.message->text, decision_.message->style);
    }
    end_output();
  }

  void emit(std::string_view piece) {
    if (piece.empty()) return;
    if (watch_attributes_) {
      if (leaves_attributes_set(piece)) {
        attributes_set_ = true;
      } else if (attributes_set_ && holds_sgr(piece)) {
        attributes_set_ = false;
      }
    }
    take_(piece);
  }

  void end_output() {
    if (attributes_set_) take_(SGR_RESET);
  }

  bool neutralize_;
  OutputOptions options_;
  ColorStageOptions colors_;
  const ColorDecision& decision_;
  // Copies: the pipeline may outlive what it was made with.
  VerboseLog log_;
  EnvLookup env_;
  OutputTake take_;
  std::optional<ColorStageWriter> colored_;
  std::optional<LegalNoticeFilter> legal_;
  std::string kept_;      // what the legal filter kept of a piece
  std::string markdown_;  // a streamed answer that may be Markdown, whole
  std::optional<StreamedLinks> links_;
  bool watch_attributes_ = false;
  bool attributes_set_ = false;
};

OutputPipeline::OutputPipeline(bool color_applied, const OutputOptions& options,
                               const VerboseLog& log, const EnvLookup& env, OutputTake take,
                               bool neutralized)
    : stages_(std::make_unique<Stages>(color_applied, options, log, env, std::move(take),
                                       neutralized)) {}

OutputPipeline::~OutputPipeline() = default;
OutputPipeline::OutputPipeline(OutputPipeline&&) noexcept = default;
OutputPipeline& OutputPipeline::operator=(OutputPipeline&&) noexcept = default;

void OutputPipeline::write(std::string answer) {
  stages_->whole(std::move(answer));
}

void OutputPipeline::add(std::string_view bytes) {
  // Only whole lines go on: a character, an escape sequence or a carriage
  // return at a line's end is never cut from what follows it.
  if (!partial_line_.empty()) {
    const size_t newline = bytes.find('\n');
    if (newline == std::string_view::npos) {
      partial_line_ += bytes;
      return;
    }
    partial_line_.append(bytes, 0, newline + 1);
    bytes.remove_prefix(newline + 1);
    stages_->lines(partial_line_);
    partial_line_.clear();
  }
  const size_t last = bytes.rfind('\n');
  if (last == std::string_view::npos) {
    partial_line_ = bytes;
    return;
  }
  in_pieces(bytes.substr(0, last + 1), STAGE_PIECE_BYTES,
            [this](std::string_view piece) { stages_->lines(piece); });
  partial_line_.assign(bytes, last + 1);
}

void OutputPipeline::finish() {
  if (!partial_line_.empty()) stages_->lines(partial_line_);
  partial_line_ = {};
  stages_->finish_streamed();
}

std::string run_output_pipeline(std::string answer, bool color_applied,
                                const OutputOptions& options, const VerboseLog& log,
                                const EnvLookup& env) {
  std::string printed;
  OutputPipeline(color_applied, options, log, env, [&printed](std::string_view piece) {
    printed += piece;
  }).write(std::move(answer));
  return printed;
}

}  // namespace regscope
