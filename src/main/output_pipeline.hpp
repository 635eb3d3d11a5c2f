#pragma once

#include <iosfwd>
#include <string>

#include "main/cli.hpp"
#include "protocol/whois_server.hpp"
#include "style/verbose_log.hpp"

namespace regscope {

// The final reply's text through the Markdown, hyperlink and colour stages;
// returns what is to be printed. Pictures go to `terminal` while rendering.
// The reply is taken over: a stage with nothing to change hands its text
// on instead of copying it.
std::string run_output_pipeline(WhoisReply reply, const Cli& cli, const VerboseLog& log,
                                std::ostream& terminal);

}  // namespace regscope
