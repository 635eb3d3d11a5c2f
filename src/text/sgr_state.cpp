#include "text/sgr_state.hpp"

namespace regscope {
namespace {

// The parameters of the SGR sequence at `i` (an ESC) and its length, or a
// length of 0 when none starts there.
struct SgrSequence {
  std::string_view parameters;
  size_t length = 0;
};

SgrSequence sgr_at(std::string_view text, size_t i) {
  if (text.substr(i, 2) != "\x1b[") return {};
  for (size_t j = i + 2; j < text.size(); ++j) {
    const char c = text[j];
    if (c == 'm') return {text.substr(i + 2, j - i - 2), j + 1 - i};
    if (!((c >= '0' && c <= '9') || c == ';' || c == ':')) return {};
  }
  return {};
}

bool is_zero(std::string_view parameter) {
  return parameter.find_first_not_of('0') == std::string_view::npos;  // "" is 0 too
}

// Whether attributes are set after a sequence with these parameters. It
// does not depend on what came before: the while loop sets `set` at least
// once, and only values following a "38" that set it are skipped.
bool set_after(std::string_view parameters) {
  bool set = false;
  // Extended colours carry their values as further parameters ("38;5;0"
  // is a colour, not a reset): how many follow the selector.
  size_t values_to_skip = 0;
  bool selector_expected = false;
  size_t start = 0;
  while (true) {
    const size_t end = std::min(parameters.find(';', start), parameters.size());
    const std::string_view parameter = parameters.substr(start, end - start);
    if (selector_expected) {
      selector_expected = false;
      values_to_skip = parameter == "5" ? 1 : parameter == "2" ? 3 : 0;
    } else if (values_to_skip > 0) {
      --values_to_skip;
    } else if (parameter == "38" || parameter == "48" || parameter == "58") {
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
  // so each ESC is either where one starts or nothing.
  for (size_t i = text.rfind('\x1b'); i != std::string_view::npos;
       i = i == 0 ? std::string_view::npos : text.rfind('\x1b', i - 1)) {
    const SgrSequence sequence = sgr_at(text, i);
    if (sequence.length != 0) return set_after(sequence.parameters);
  }
  return false;
}

std::string reset_attributes_at_end(std::string text) {
  if (leaves_attributes_set(text)) text += SGR_RESET;
  return text;
}

}  // namespace regscope
