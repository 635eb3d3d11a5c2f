#include "main/output_pipeline.hpp"

#include "colorize/color_stage.hpp"
#include "hyperlink/hyperlink_stage.hpp"
#include "markdown/markdown_stage.hpp"
#include "text/sgr_state.hpp"
#include "text/terminal_safety.hpp"

namespace regscope {
namespace {

std::string run_stages(const std::string& text, const WhoisReply& reply, const Cli& cli,
                       const VerboseLog& log, std::ostream& terminal, const EnvLookup& env) {
  auto markdown = markdown_stage(text, {cli.markdown, cli.images}, env, log, terminal);
  if (markdown.rendered) return std::move(markdown.text);

  const std::string linked = hyperlink_stage(text, cli.no_hyperlinks);
  return color_stage(linked, {reply.color_applied, cli.no_color, cli.no_server_color, cli.mtf},
                     log);
}

}  // namespace

std::string run_output_pipeline(const WhoisReply& reply, const Cli& cli, const VerboseLog& log,
                                std::ostream& terminal, const EnvLookup& env) {
  // The answer is untrusted: only colour survives from it. Every stage adds
  // its own sequences after this point.
  const std::string text = neutralize_controls(reply.response);
  // Our own styles always end reset; colours the server left set would
  // outlast us on the user's terminal.
  return reset_attributes_at_end(run_stages(text, reply, cli, log, terminal, env));
}

}  // namespace regscope
