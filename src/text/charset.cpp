/*
 * Turns bytes of mixed encoding into UTF-8 one line at a time, copying valid lines and converting
 * the others through ICU. Both converters are opened once per call and serve every line that needs
 * them, the first one decoding the source set into a UTF-16 pivot and the second encoding that as
 * UTF-8. An ICU failure at any step ends the call with an error, and the output gathered so far is
 * dropped.
 */
#include "text/charset.hpp"

#include <iterator>
#include <memory>

#include "text/icu_library.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

Error icu_error(const IcuCommon& icu, std::string_view what, UErrorCode status) {
  return Error{std::string(what) + ": " + icu.error_name(status), icu.error_name(status)};
}

// The close function comes from the loaded table, so the deleter carries a pointer to it, and the
// table must outlive the converter.
struct CloseConverter {
  const IcuCommon* icu;
  void operator()(UConverter* converter) const { icu->close_converter(converter); }
};
using Converter = std::unique_ptr<UConverter, CloseConverter>;

// Appends `line` converted from `source` to UTF-8, a buffer at a time, so a
// line of any length needs no more than these buffers besides the output.
Result<void> append_converted(const IcuCommon& icu, std::string& out, std::string_view line,
                              UConverter* source, UConverter* utf8) {
  UChar pivot[1024];
  // These two pointers persist across the rounds below, since units already decoded may still wait
  // in the pivot when `buffer` fills up.
  UChar* pivot_source = pivot;
  UChar* pivot_target = pivot;
  char buffer[4096];
  const char* input = line.data();
  // True for the first round of each line only: it clears what an earlier line left in the shared
  // converters, while later rounds must carry on from where the last one stopped.
  UBool reset = true;
  UErrorCode status;
  do {
    // ICU functions return at once when handed a failure status, so the overflow of the last round
    // has to be cleared.
    status = U_ZERO_ERROR;
    char* output = buffer;
    icu.convert(utf8, source, &output, buffer + sizeof buffer, &input, line.data() + line.size(),
                pivot, &pivot_source, &pivot_target, pivot + std::size(pivot), reset, true,
                &status);
    reset = false;
    out.append(buffer, static_cast<size_t>(output - buffer));
  } while (status == U_BUFFER_OVERFLOW_ERROR);
  if (U_FAILURE(status)) return icu_error(icu, "cannot convert", status);
  return {};
}

}  // namespace

Result<std::string> decode_non_utf8_lines(std::string_view bytes, std::string_view charset) {
  const auto& library = icu_common();
  if (!library) {
    return wrap_error("no converter for " + std::string(charset) +
                          ": ICU cannot be loaded: " + library.error().message,
                      library.error());
  }
  const IcuCommon& icu = library.value();
  UErrorCode status = U_ZERO_ERROR;
  // The temporary string supplies the terminating NUL that a string_view need not have, and lives
  // until the call returns.
  const Converter source(icu.open_converter(std::string(charset).c_str(), &status),
                         CloseConverter{&icu});
  if (U_FAILURE(status)) return icu_error(icu, "no converter for " + std::string(charset), status);
  const Converter utf8(icu.open_converter("UTF-8", &status), CloseConverter{&icu});
  if (U_FAILURE(status)) return icu_error(icu, "no UTF-8 converter", status);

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
    } else if (auto converted = append_converted(icu, out, line, source.get(), utf8.get());
               !converted) {
      return converted.error();
    }
  }
  return out;
}

}  // namespace regscope
