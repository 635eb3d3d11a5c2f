/*
 * Searches RIR_TABLE for the row whose source name matches exactly, case included.
 */
#include "registry/registry.hpp"

namespace regscope {

std::optional<Rir> rir_from_source_name(std::string_view name) {
  for (const RirRow& row : RIR_TABLE) {
    if (row.source_name == name) return row.rir;
  }
  return std::nullopt;
}

}  // namespace regscope
