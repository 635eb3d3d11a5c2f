#pragma once

#include <iosfwd>
#include <string>

#include "main/cli.hpp"
#include "protocol/whois_server.hpp"
#include "style/verbose_log.hpp"
#include "text/environment.hpp"

namespace regscope {

// The final reply's text, its controls made visible, through the Markdown,
// hyperlink and colour stages, with a reset at the end when the answer left
// colours or attributes set; returns what is to be printed. Pictures go to
// `terminal` while rendering; `env` is the environment the stages may
// consult. The reply is taken over: a stage with nothing to change hands
// its text on instead of copying it.
std::string run_output_pipeline(WhoisReply reply, const Cli& cli, const VerboseLog& log,
                                std::ostream& terminal, const EnvLookup& env);

}  // namespace regscope
