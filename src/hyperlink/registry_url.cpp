/*
 * Builds the fixed front of each registry's query address once, from RIR_TABLE, and hands out
 * references to it; the test-only function appends an encoded value to a copy.
 */
#include "hyperlink/registry_url.hpp"

#include <array>

#include "registry/percent_encoding.hpp"

namespace regscope {

const std::string& registry_query_prefix(Rir rir) {
  // Built once: every link of an answer starts with one of them.
  static const auto PREFIXES = [] {
    std::array<std::string, std::size(RIR_TABLE)> prefixes;
    for (const RirRow& row : RIR_TABLE) {
      // The slot is the enum's value, so those values must stay below the number of rows.
      std::string& prefix = prefixes[static_cast<size_t>(row.rir)];
      prefix = "https://";
      prefix += row.web_host;
      prefix += row.query_path;
      prefix += '?';
      prefix += row.query_key;
      prefix += '=';
    }
    return prefixes;
  }();
  return PREFIXES[static_cast<size_t>(rir)];
}

std::string testing_only::registry_url(Rir rir, std::string_view value) {
  std::string url = registry_query_prefix(rir);
  append_percent_encoded(url, value);
  return url;
}

}  // namespace regscope
