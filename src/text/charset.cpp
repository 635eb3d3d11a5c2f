#include "text/charset.hpp"

#include <unicode/localpointer.h>
#include <unicode/ucnv.h>

#include <iterator>

#include "text/text.hpp"

namespace regscope {
namespace {

Error icu_error(std::string_view what, UErrorCode status) {
  return Error{std::string(what) + ": " + u_errorName(status), u_errorName(status)};
}

// Appends `line` converted from `source` to UTF-8, a buffer at a time, so a
// line of any length needs no more than these buffers besides the output.
Result<void> append_converted(std::string& out, std::string_view line, UConverter* source,
                              UConverter* utf8) {
  UChar pivot[1024];
  UChar* pivot_source = pivot;
  UChar* pivot_target = pivot;
  char buffer[4096];
  const char* input = line.data();
  UBool reset = true;
  UErrorCode status;
  do {
    status = U_ZERO_ERROR;
    char* output = buffer;
    ucnv_convertEx(utf8, source, &output, buffer + sizeof buffer, &input, line.data() + line.size(),
                   pivot, &pivot_source, &pivot_target, pivot + std::size(pivot), reset, true,
                   &status);
    reset = false;
    out.append(buffer, static_cast<size_t>(output - buffer));
  } while (status == U_BUFFER_OVERFLOW_ERROR);
  if (U_FAILURE(status)) return icu_error("cannot convert", status);
  return {};
}

}  // namespace

Result<std::string> decode_non_utf8_lines(std::string_view bytes, std::string_view charset) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::LocalUConverterPointer source(ucnv_open(std::string(charset).c_str(), &status));
  if (U_FAILURE(status)) return icu_error("no converter for " + std::string(charset), status);
  const icu::LocalUConverterPointer utf8(ucnv_open("UTF-8", &status));
  if (U_FAILURE(status)) return icu_error("no UTF-8 converter", status);

  std::string out;
  // Single-byte sets take at most three UTF-8 bytes a byte; most bytes of
  // an answer are ASCII.
  out.reserve(bytes.size() + bytes.size() / 8);
  while (!bytes.empty()) {
    const size_t end = bytes.find('\n');
    const size_t length = end == std::string_view::npos ? bytes.size() : end + 1;
    const std::string_view line = bytes.substr(0, length);
    bytes.remove_prefix(length);
    if (is_valid_utf8(line)) {
      out += line;
    } else if (auto converted = append_converted(out, line, source.getAlias(), utf8.getAlias());
               !converted) {
      return converted.error();
    }
  }
  return out;
}

}  // namespace regscope
