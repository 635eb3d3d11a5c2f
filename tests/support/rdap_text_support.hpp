#pragma once

// An RDAP answer's body as its text reads: read as the RDAP road reads an
// answer, then written as the text writer writes it.

#include <string>
#include <string_view>

#include "rdap/rdap_answer.hpp"
#include "rdap_text/rdap_text.hpp"

namespace regscope::test_support {

inline Result<std::string> rdap_body_text(std::string_view body, std::string url,
                                          std::string_view asked_class = {}) {
  auto answer = read_rdap_answer(body, std::move(url), asked_class);
  if (!answer) return answer.error();
  const RdapAnswer& read = answer.value();
  return rdap_text(read.document, read.object_class, read.url, read.registry);
}

}  // namespace regscope::test_support
