#pragma once

#include <string>

#include "log/verbose_log.hpp"
#include "markdown/terminal_image.hpp"
#include "text/environment.hpp"

namespace regscope {

// What the user asked of the output stages.
struct OutputOptions {
  bool markdown = false;  // render a Markdown answer
  bool images = false;    // and the pictures in it
  bool no_hyperlinks = false;
  bool hide_legal = false;  // drop the answer's legal notices
  bool no_color = false;
  bool no_server_color = false;  // colour on the client even when the server coloured
  bool mtf = false;              // the MTF flag scheme
  TerminalSize terminal = {};    // where the text goes: the room for pictures

  // The stages for a text that is never Markdown and never coloured by its
  // server, such as an RDAP answer: neutralising, links and client colours.
  OutputOptions plain_text() const;
};

// An answer's text, its controls made visible and its legal notices
// dropped on request, through the Markdown, hyperlink and colour stages,
// with a reset at the end when the answer left colours or attributes set;
// returns what is to be printed, pictures included, each drawn where it
// stands. `color_applied`: the server coloured the text itself. `env` is
// the environment the stages may consult. The text is taken over: a stage
// with nothing to change hands it on instead of copying it.
std::string run_output_pipeline(std::string answer, bool color_applied,
                                const OutputOptions& options, const VerboseLog& log,
                                const EnvLookup& env);

}  // namespace regscope
