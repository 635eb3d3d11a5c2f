#include "hyperlink/hyperlink_stage.hpp"

#include "hyperlink/registry_links.hpp"

namespace regscope {

std::string hyperlink_stage(std::string_view text, bool no_hyperlinks) {
  if (no_hyperlinks) return std::string(text);
  return insert_registry_links(text);
}

}  // namespace regscope
