#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "log/verbose_log.hpp"
#include "text/environment.hpp"

namespace regscope {

struct MarkdownStageOptions {
  bool markdown = false;
  bool images = false;
};

struct MarkdownStageResult {
  std::string text;
  bool rendered = false;  // true ends the output pipeline
};

// The first stage of the output pipeline. Pictures are drawn on `terminal`
// while rendering, so they show before any of the answer's text; `env`
// tells which terminal that is, and TMPDIR where embedded pictures go.
MarkdownStageResult markdown_stage(std::string_view text, const MarkdownStageOptions& options,
                                   const EnvLookup& env, const VerboseLog& log,
                                   std::ostream& terminal);

}  // namespace regscope
