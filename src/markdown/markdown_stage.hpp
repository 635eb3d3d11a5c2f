#pragma once

#include <string>
#include <string_view>

#include "log/verbose_log.hpp"
#include "markdown/terminal_image.hpp"
#include "text/environment.hpp"

namespace regscope {

struct MarkdownStageOptions {
  bool markdown = false;
  bool images = false;
  TerminalSize terminal = {};  // where the text is printed: the room for pictures
};

struct MarkdownStageResult {
  std::string text;
  bool rendered = false;  // true ends the output pipeline
};

// The first stage of the output pipeline. Pictures are drawn into the
// rendered text, each where it stands; `env` tells which terminal that text
// is for, and TMPDIR where embedded pictures go.
MarkdownStageResult markdown_stage(std::string_view text, const MarkdownStageOptions& options,
                                   const EnvLookup& env, const VerboseLog& log);

}  // namespace regscope
