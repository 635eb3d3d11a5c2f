#include "main/link_and_color.hpp"

#include "colorize/output_estimate.hpp"
#include "hyperlink/hyperlink_stage.hpp"
#include "hyperlink/registry_links.hpp"
#include "style/color_switch.hpp"

namespace regscope {

std::string link_and_color(std::string text, bool no_hyperlinks, const ColorStageOptions& colors,
                           const VerboseLog& log) {
  if (no_hyperlinks || !decide_coloring(colors).colorize) {
    // At most one stage changes the text: nothing held twice to save.
    return color_stage(hyperlink_stage(std::move(text), no_hyperlinks), colors, log);
  }
  // Links make the text up to about twice as long before colouring adds
  // its sequences.
  ColorStageWriter colored(colors, colorized_size_estimate(text, style_settings()) + text.size());
  if (!insert_registry_links_in_pieces(
          text, [&colored](std::string_view piece) { colored.add(piece); })) {
    colored.add(text);
  }
  return colored.finish(log);
}

}  // namespace regscope
