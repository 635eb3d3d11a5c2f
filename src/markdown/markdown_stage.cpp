#include "markdown/markdown_stage.hpp"

namespace regscope {

MarkdownStageResult markdown_stage(std::string_view text, const MarkdownStageOptions&,
                                   const VerboseLog&, std::ostream&) {
  return {std::string(text), false};
}

}  // namespace regscope
