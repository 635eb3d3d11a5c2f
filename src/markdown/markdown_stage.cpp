#include "markdown/markdown_stage.hpp"

#include "markdown/image_display.hpp"
#include "markdown/markdown_detection.hpp"
#include "markdown/markdown_renderer.hpp"
#include "markdown/temporary_image_file.hpp"

namespace regscope {

MarkdownStageResult markdown_stage(std::string_view text, const MarkdownStageOptions& options,
                                   const EnvLookup& env, const VerboseLog& log,
                                   std::ostream& terminal) {
  if (!options.markdown || !is_markdown(text)) return {std::string(text), false};
  log.line("Rendering Markdown content", TextStyle::fg(AnsiColor::BrightCyan));

  TerminalImageDisplay display(terminal, env);
  const ImageContext images{display, temporary_directory(env)};
  auto rendered = render_markdown(text, options.images, images);
  if (!rendered) {
    log.labelled("Markdown rendering failed", TextStyle::fg(AnsiColor::BrightYellow),
                 rendered.error().message);
    return {std::string(text), false};
  }
  return {std::move(rendered).value(), true};
}

}  // namespace regscope
