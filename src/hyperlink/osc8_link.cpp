#include "hyperlink/osc8_link.hpp"

namespace regscope {

std::string make_hyperlink(std::string_view url, std::string_view text) {
  static constexpr std::string_view OPEN = "\x1b]8;;";
  static constexpr std::string_view TERMINATOR = "\x1b\\";
  std::string link;
  link.reserve(2 * (OPEN.size() + TERMINATOR.size()) + url.size() + text.size());
  link += OPEN;
  link += url;
  link += TERMINATOR;
  link += text;
  link += OPEN;
  link += TERMINATOR;
  return link;
}

}  // namespace regscope
