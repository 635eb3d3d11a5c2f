#include "text/idna.hpp"

#include <idn2.h>

#include <memory>

namespace regscope {

namespace {

Error failed(std::string reason, int code) {
  return Error{std::move(reason), "idn2 error " + std::to_string(code)};
}

}  // namespace

Result<std::string> to_ascii_domain(std::string_view name) {
  // libidn2 reads a C string: a NUL inside would cut the name short.
  if (name.find('\0') != std::string_view::npos) {
    return failed("string contains a NUL byte", IDN2_ENCODING_ERROR);
  }
  const std::string terminated(name);
  char* output = nullptr;
  const int code = idn2_to_ascii_8z(terminated.c_str(), &output, IDN2_NONTRANSITIONAL);
  const std::unique_ptr<char, decltype(&idn2_free)> owned(output, &idn2_free);
  if (code != IDN2_OK || !output) return failed(idn2_strerror(code), code);
  return std::string(output);
}

Result<std::string> to_unicode_domain(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) {
    return failed("string contains a NUL byte", IDN2_ENCODING_ERROR);
  }
  const std::string terminated(name);
  char* output = nullptr;
  const int code = idn2_to_unicode_8z8z(terminated.c_str(), &output, 0);
  const std::unique_ptr<char, decltype(&idn2_free)> owned(output, &idn2_free);
  if (code != IDN2_OK || !output) return failed(idn2_strerror(code), code);
  return std::string(output);
}

}  // namespace regscope
