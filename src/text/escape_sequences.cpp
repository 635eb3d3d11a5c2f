#include "text/escape_sequences.hpp"

namespace regscope {
namespace {

// A C1 control lies this far above the C0 control it is named after.
constexpr char32_t C1_OFFSET = 0x80;

}  // namespace

void append_c1_caret_notation(std::string& out, char32_t code_point) {
  out += "M-";
  append_caret_notation(out, static_cast<unsigned char>(code_point - C1_OFFSET));
}

}  // namespace regscope
