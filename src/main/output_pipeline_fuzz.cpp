// Any answer a server may send through the whole output pipeline, well-formed
// UTF-8 or not (a WHOIS answer is decoded first, but an RDAP record quotes
// URLs that no decoding checked), on every road: Markdown on or
// off, links on or off, client colour on or off, either scheme, coloured by
// the server or not, colour output on or off. Whatever the road, only our
// own colours, links and pictures may reach the terminal, and no colour is
// left set at the end. The same answer arriving in pieces (cut where the
// second byte says) prints the same bytes: no input here reaches the
// look-ahead bounds of a streamed answer.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "legal/legal_notices.hpp"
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

  // The legal filter's look-ahead over framing lines is bounded in lines:
  // only answers within it are held to the whole reading.
  const auto lines = static_cast<size_t>(std::count(answer.begin(), answer.end(), '\n'));
  options.hide_legal = !answer.empty() && (answer[0] & 0x80) != 0 && lines < LEGAL_FRAME_LINES;
  const std::string whole =
      options.hide_legal
          ? run_output_pipeline(answer, (flags & 32) != 0, options, VerboseLog(),
                                [](const char*) { return std::optional<std::string>(); })
          : printed;
  const size_t step = answer.empty() ? 1 : 1 + static_cast<unsigned char>(answer[0]) % 64;
  std::string streamed;
  OutputPipeline pipeline((flags & 32) != 0, options, VerboseLog(),
                          [](const char*) { return std::optional<std::string>(); },
                          [&streamed](std::string_view piece) { streamed += piece; });
  for (size_t at = 0; at < answer.size(); at += step) pipeline.add(answer.substr(at, step));
  pipeline.finish();
  if (streamed != whole) std::abort();
  return 0;
}
