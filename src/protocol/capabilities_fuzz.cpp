// Probe answers come from any server: parsing and the debug line.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "protocol/capabilities.hpp"
#include "protocol/negotiated_query.hpp"
#include "text/text.hpp"

using namespace regscope;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string answer(reinterpret_cast<const char*>(data), size);
  if (!is_valid_utf8(answer)) return 0;
  const ServerCapabilities capabilities = parse_capabilities(answer);
  const std::string line = debug_form(capabilities);
  // The debug line is one line whatever the server sent.
  if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos) std::abort();
  const std::string request = build_request("q", capabilities, {"mtf", true, true}, VerboseLog());
  // Headers cannot smuggle extra lines: every header value is a token.
  size_t lines = 0;
  for (size_t at = request.find("\r\n"); at != std::string::npos;
       at = request.find("\r\n", at + 2)) {
    ++lines;
  }
  if (lines > 4) std::abort();
  return 0;
}
