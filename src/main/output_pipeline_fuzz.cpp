// Any answer a server may send through the whole output pipeline, well-formed
// UTF-8 or not (a WHOIS answer is decoded first, but an RDAP record quotes
// URLs that no decoding checked), on every road: Markdown on or
// off, links on or off, client colour on or off, either scheme, coloured by
// the server or not, colour output on or off. Whatever the road, only our
// own colours, links and pictures may reach the terminal, and no colour is
// left set at the end.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "main/output_pipeline.hpp"
#include "style/color_switch.hpp"
#include "text/output_safety.hpp"
#include "text/sgr_state.hpp"

using namespace regscope;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the road, the rest is the answer.
  const uint8_t flags = data[0];
  const std::string answer(reinterpret_cast<const char*>(data + 1), size - 1);

  const ScopedStyleSettings colour({(flags & 64) == 0, (flags & 128) != 0});
  OutputOptions options;
  options.markdown = (flags & 1) != 0;
  options.mtf = (flags & 2) != 0;
  options.no_hyperlinks = (flags & 4) != 0;
  options.no_server_color = (flags & 8) != 0;
  options.no_color = (flags & 16) != 0;

  const std::string printed =
      run_output_pipeline(answer, (flags & 32) != 0, options, VerboseLog(),
                          [](const char*) { return std::optional<std::string>(); });

  if (check_output_safety(printed)) std::abort();
  if (leaves_attributes_set(printed)) std::abort();
  return 0;
}
