#include "text/sgr_state.hpp"

#include <algorithm>
#include <cstring>

#include "text/escape_sequences.hpp"

namespace regscope {
namespace {

bool is_zero(std::string_view parameter) {
  return parameter.find_first_not_of('0') == std::string_view::npos;  // "" is 0 too
}

// Extended colours (foreground, background, underline) carry their value as
// further parameters, so "38;5;0" is palette colour 0, not a reset. A
// selector says how many follow: one palette index, or red, green and blue.
constexpr std::string_view EXTENDED_COLOURS[] = {"38", "48", "58"};
constexpr std::string_view PALETTE_SELECTOR = "5";
constexpr size_t PALETTE_VALUES = 1;
constexpr std::string_view RGB_SELECTOR = "2";
constexpr size_t RGB_VALUES = 3;

bool is_extended_colour(std::string_view parameter) {
  return std::find(std::begin(EXTENDED_COLOURS), std::end(EXTENDED_COLOURS), parameter) !=
         std::end(EXTENDED_COLOURS);
}

// Whether attributes are set after a sequence with these parameters. It
// does not depend on what came before: the loop sets `set` at least once,
// and skips only the values of an extended colour, whose opening parameter
// has set it.
bool set_after(std::string_view parameters) {
  bool set = false;
  size_t values_to_skip = 0;
  bool selector_expected = false;
  size_t start = 0;
  while (true) {
    const size_t end = std::min(parameters.find(';', start), parameters.size());
    const std::string_view parameter = parameters.substr(start, end - start);
    if (selector_expected) {
      selector_expected = false;
      values_to_skip = parameter == PALETTE_SELECTOR ? PALETTE_VALUES
                       : parameter == RGB_SELECTOR   ? RGB_VALUES
                                                     : 0;
    } else if (values_to_skip > 0) {
      --values_to_skip;
    } else if (is_extended_colour(parameter)) {
      set = true;
      selector_expected = true;
    } else {
      set = !is_zero(parameter);
    }
    if (end == parameters.size()) break;
    start = end + 1;
  }
  return set;
}

}  // namespace

bool leaves_attributes_set(std::string_view text) {
  // Every effective parameter overwrites the state, so the last SGR
  // sequence alone decides it: look from the end, and a coloured answer of
  // a hundred megabytes costs only its last line. A sequence holds no ESC,
  // so each ESC is either where one starts or nothing. memrchr looks at
  // many bytes at a time, which matters where no SGR sequence is near the
  // end (links only, or none at all).
  size_t end = text.size();
  while (end > 0) {
    const void* found = ::memrchr(text.data(), ESC, end);
    if (found == nullptr) return false;
    const auto i = static_cast<size_t>(static_cast<const char*>(found) - text.data());
    if (const SgrSequence sequence = sgr_at(text, i); sequence.length != 0) {
      return set_after(sequence.parameters);
    }
    end = i;
  }
  return false;
}

std::string reset_attributes_at_end(std::string text) {
  if (leaves_attributes_set(text)) text += SGR_RESET;
  return text;
}

}  // namespace regscope
