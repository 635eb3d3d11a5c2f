#include "lookup/lookup.hpp"

#include "text/text.hpp"

namespace regscope {

bool says_nothing(const Answer& answer) {
  const auto* whois = std::get_if<WhoisAnswer>(&answer.content);
  // A streamed answer went on only once it held more than white space.
  return whois && !whois->streamed && trim(whois->text).empty();
}

}  // namespace regscope
