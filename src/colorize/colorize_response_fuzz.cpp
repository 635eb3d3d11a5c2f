// Client-side colouring of any answer, in both schemes, as the pipeline
// hands it over (controls already made visible): only our colours and the
// answer's own SGR may come out, nothing is left set at the end, and the
// answer coloured in pieces is the answer coloured whole.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "colorize/colorize_response.hpp"
#include "style/color_switch.hpp"
#include "text/output_safety.hpp"
#include "text/sgr_state.hpp"
#include "text/terminal_safety.hpp"
#include "text/text.hpp"

using namespace regscope;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the scheme and the colour depth, the rest is the answer.
  const uint8_t flags = data[0];
  const std::string answer(reinterpret_cast<const char*>(data + 1), size - 1);
  if (!is_valid_utf8(answer)) return 0;
  const ScopedStyleSettings colour({true, (flags & 2) != 0});
  const ColorScheme scheme = (flags & 1) != 0 ? ColorScheme::Mtf : ColorScheme::Default;
  const std::string neutral = neutralize_controls(answer);
  const std::string coloured = colorize_response(neutral, scheme);
  if (check_output_safety(coloured)) std::abort();
  // Our colours close what they open.
  if (!leaves_attributes_set(neutral) && leaves_attributes_set(coloured)) std::abort();
  // Coloured in pieces as the stage before hands them over (cut after
  // every few line feeds), it is the same text: nothing learnt of one
  // piece colours another.
  if ((flags & 4) != 0) {
    const size_t lines_a_piece = (flags >> 3) + 1;
    ResponseColorizer pieces(scheme, style_settings(), 0);
    size_t start = 0;
    size_t lines = 0;
    for (size_t i = 0; i < neutral.size(); ++i) {
      if (neutral[i] != '\n' || ++lines % lines_a_piece != 0) continue;
      pieces.add(std::string_view(neutral).substr(start, i + 1 - start));
      start = i + 1;
    }
    pieces.add(std::string_view(neutral).substr(start), true);
    if (pieces.finish() != coloured) std::abort();
  }
  return 0;
}
