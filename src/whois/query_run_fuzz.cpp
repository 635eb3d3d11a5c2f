// IANA's answer names the next server: any answer through the referral
// extractor, and the verbose line that quotes what it found.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "text/output_safety.hpp"
#include "text/terminal_safety.hpp"
#include "text/text.hpp"
#include "whois/query_run.hpp"

using namespace regscope;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string answer(reinterpret_cast<const char*>(data), size);
  // The transport refuses anything else.
  if (!is_valid_utf8(answer)) return 0;
  const auto host = iana_referral_host(answer);
  if (!host) return 0;
  // One piece of one line: not empty, no white space, taken from the answer.
  if (host->empty() || split_whitespace(*host).size() != 1 || split_whitespace(*host)[0] != *host ||
      answer.find(*host) == std::string::npos) {
    std::abort();
  }
  if (check_output_safety(neutralize_controls("IANA referred to: " + *host))) std::abort();
  return 0;
}
