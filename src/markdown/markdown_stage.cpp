/*
 * Chooses between rendering an answer as Markdown and handing it on unchanged. The option, the
 * bounds, the detection and the parser are asked in that order, and the first to say no returns a
 * copy of the text with `rendered` false.
 */
#include "markdown/markdown_stage.hpp"

#include "markdown/image_display.hpp"
#include "markdown/markdown_bounds.hpp"
#include "markdown/markdown_detection.hpp"
#include "markdown/markdown_events.hpp"
#include "markdown/markdown_renderer.hpp"
#include "markdown/temporary_image_file.hpp"

namespace regscope {

MarkdownStageResult markdown_stage(std::string_view text, const MarkdownStageOptions& options,
                                   const EnvLookup& env, const VerboseLog& log) {
  if (!options.markdown) return {std::string(text), false};
  // Before detection: answers of any size come here, and the bounds cost
  // one pass.
  if (const auto refusal = markdown_refusal(text)) {
    log.labelled("Markdown not rendered", TextStyle::fg(AnsiColor::BrightYellow), *refusal);
    return {std::string(text), false};
  }
  // Not logged, unlike the refusals around it: a plain answer is an ordinary case.
  if (!is_markdown(text)) return {std::string(text), false};
  // Without this check a missing cmark would yield no events, and the answer would be lost.
  if (auto reader = markdown_reader_available(); !reader) {
    log.labelled("Markdown not rendered", TextStyle::fg(AnsiColor::BrightYellow),
                 reader.error().message);
    return {std::string(text), false};
  }
  log.line("Rendering Markdown content", TextStyle::fg(AnsiColor::BrightCyan));

  TerminalImageDisplay display(env, options.terminal);
  const ImageContext images{display, temporary_directory(env)};
  return {render_markdown(text, options.images, images), true};
}

}  // namespace regscope
