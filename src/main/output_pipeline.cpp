#include "main/output_pipeline.hpp"

#include "legal/legal_notices.hpp"
#include "main/link_and_color.hpp"
#include "markdown/markdown_stage.hpp"
#include "text/sgr_state.hpp"
#include "text/terminal_safety.hpp"

namespace regscope {
namespace {

std::string run_stages(std::string text, bool color_applied, const OutputOptions& options,
                       const VerboseLog& log, const EnvLookup& env) {
  // The Markdown stage renders only on request; asked for nothing, it would
  // only copy the text.
  if (options.markdown) {
    auto markdown =
        markdown_stage(text, {options.markdown, options.images, options.terminal}, env, log);
    if (markdown.rendered) return std::move(markdown.text);
  }
  return link_and_color(std::move(text), options.no_hyperlinks,
                        {color_applied, options.no_color, options.no_server_color, options.mtf},
                        log);
}

void hide_notices(std::string& text, const VerboseLog& log) {
  const HiddenNotices hidden = hide_legal_notices(text);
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

std::string run_output_pipeline(std::string answer, bool color_applied,
                                const OutputOptions& options, const VerboseLog& log,
                                const EnvLookup& env) {
  // The answer is untrusted: only colour survives from it. Every stage adds
  // its own sequences after this point. Most answers hold no control
  // character at all and are taken over as they are.
  const bool controls = may_need_neutralizing(answer);
  std::string text = controls ? neutralize_controls(answer) : std::move(answer);
  // Before any stage: what the stages would render, link or colour of a
  // notice is gone with it.
  if (options.hide_legal) hide_notices(text, log);
  std::string printed = run_stages(std::move(text), color_applied, options, log, env);
  // Colours the server left set would outlast us on the user's terminal.
  // An answer without a control character holds no escape at all, and the
  // link and colour stages close every style they open: nothing to look
  // for then.
  if (!controls && !options.markdown) return printed;
  return reset_attributes_at_end(std::move(printed));
}

}  // namespace regscope
