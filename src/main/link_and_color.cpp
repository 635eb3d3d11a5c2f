#include "main/link_and_color.hpp"

#include <algorithm>

#include "main/output_pipeline.hpp"

namespace regscope {
namespace {

OutputOptions stage_options(bool no_hyperlinks, const ColorStageOptions& colors) {
  return {.no_hyperlinks = no_hyperlinks,
          .no_color = colors.no_color,
          .no_server_color = colors.no_server_color,
          .mtf = colors.mtf};
}

OutputPipeline stages(bool no_hyperlinks, const ColorStageOptions& colors, const VerboseLog& log,
                      std::string& out) {
  static const EnvLookup NO_ENVIRONMENT = [](const char*) { return std::optional<std::string>(); };
  return OutputPipeline(
      colors.color_applied, stage_options(no_hyperlinks, colors), log, NO_ENVIRONMENT,
      [&out](std::string_view piece) { out += piece; }, true);
}

}  // namespace

std::string link_and_color(std::string text, bool no_hyperlinks, const ColorStageOptions& colors,
                           const VerboseLog& log) {
  std::string out;
  stages(no_hyperlinks, colors, log, out).write(std::move(text));
  return out;
}

std::string link_and_color_in_pieces(std::string_view text, bool no_hyperlinks,
                                     const ColorStageOptions& colors, size_t piece_bytes) {
  std::string out;
  OutputPipeline pipeline = stages(no_hyperlinks, colors, VerboseLog(), out);
  while (!text.empty()) {
    const size_t size = std::min(piece_bytes, text.size());
    pipeline.add(text.substr(0, size));
    text.remove_prefix(size);
  }
  pipeline.finish();
  return out;
}

}  // namespace regscope
