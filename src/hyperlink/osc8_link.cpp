/*
 * Builds one complete OSC 8 link in a single string, copying the URL and the text byte for byte
 * without escaping.
 */
#include "hyperlink/osc8_link.hpp"

namespace regscope {

std::string testing_only::make_hyperlink(std::string_view url, std::string_view text) {
  std::string link;
  // Counts the five pieces appended below, so the string need not grow on the way.
  link.reserve(OSC8_OPEN.size() + url.size() + OSC8_TERMINATOR.size() + text.size() +
               OSC8_CLOSE.size());
  link += OSC8_OPEN;
  link += url;
  link += OSC8_TERMINATOR;
  link += text;
  link += OSC8_CLOSE;
  return link;
}

}  // namespace regscope
