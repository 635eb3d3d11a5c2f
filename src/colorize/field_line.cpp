#include "colorize/field_line.hpp"

#include "colorize/key_styles.hpp"
#include "colorize/value_rules.hpp"
#include "style/text_style.hpp"
#include "text/text.hpp"

namespace regscope {

std::optional<std::string> colorize_field_line(std::string_view line) {
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view key = trim(line.substr(0, colon));
  const std::string_view value = trim(line.substr(colon + 1));
  const std::string lower_key = to_lower(key);
  return styled(key, key_style(lower_key)) + ": " + value_style(key, lower_key, value);
}

}  // namespace regscope
