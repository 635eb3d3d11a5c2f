#include "main/output_pipeline.hpp"

#include "colorize/color_stage.hpp"
#include "hyperlink/hyperlink_stage.hpp"
#include "markdown/markdown_stage.hpp"
#include "text/terminal_safety.hpp"

namespace regscope {

std::string run_output_pipeline(const WhoisReply& reply, const Cli& cli, const VerboseLog& log,
                                std::ostream& terminal, const EnvLookup& env) {
  // The answer is untrusted: only colour survives from it. Every stage adds
  // its own sequences after this point.
  std::string text = neutralize_controls(reply.response);

  auto markdown = markdown_stage(text, {cli.markdown, cli.images}, env, log, terminal);
  if (markdown.rendered) return std::move(markdown.text);

  text = hyperlink_stage(text, cli.no_hyperlinks);
  return color_stage(text, {reply.color_applied, cli.no_color, cli.no_server_color, cli.mtf}, log);
}

}  // namespace regscope
