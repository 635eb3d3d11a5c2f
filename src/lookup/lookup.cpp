#include "lookup/lookup.hpp"

#include "text/text.hpp"

namespace regscope {

bool says_nothing(const Answer& answer) {
  const auto* whois = std::get_if<WhoisAnswer>(&answer.content);
  return whois && trim(whois->text).empty();
}

}  // namespace regscope
