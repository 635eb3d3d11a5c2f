/*
 * Switches link insertion on or off, moving the text onward rather than copying it.
 */
#include "hyperlink/hyperlink_stage.hpp"

#include "hyperlink/registry_links.hpp"

namespace regscope {

std::string hyperlink_stage(std::string text, bool no_hyperlinks) {
  if (no_hyperlinks) return text;
  return insert_registry_links(std::move(text));
}

}  // namespace regscope
