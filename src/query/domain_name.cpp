#include "query/domain_name.hpp"

#include <algorithm>

#include "text/ascii.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

bool is_name_character(char c) {
  return is_ascii_letter(c) || is_ascii_digit(c) || c == '-' || c == '_';
}

}  // namespace

bool is_domain_name(std::string_view query) {
  if (ends_with(query, ".")) query.remove_suffix(1);
  if (query.empty() || query.find('.') == std::string_view::npos) return false;
  size_t label = 0;
  for (const char c : query) {
    if (c == '.') {
      if (label == 0) return false;
      label = 0;
    } else if (is_name_character(c)) {
      ++label;
    } else {
      return false;
    }
  }
  const std::string_view tld = top_level_domain(query);
  return !tld.empty() && std::any_of(tld.begin(), tld.end(), is_ascii_letter);
}

std::string_view top_level_domain(std::string_view name) {
  if (ends_with(name, ".")) name.remove_suffix(1);
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

}  // namespace regscope
