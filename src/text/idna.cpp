#include "text/idna.hpp"

#include <idn2.h>

#include <memory>

#include "text/shared_library.hpp"

namespace regscope {
namespace {

// libidn2 is opened when a name first needs converting: most queries and
// answers are ASCII, and loading it (with libunistring) at start would
// cost every run.
#define REGSCOPE_IDN2_FUNCTIONS(X) \
  X(to_ascii_8z)                   \
  X(to_unicode_8z8z)               \
  X(free)                          \
  X(strerror)

struct Idn2Library {
#define REGSCOPE_IDN2_MEMBER(name) decltype(&::idn2_##name) name = nullptr;
  REGSCOPE_IDN2_FUNCTIONS(REGSCOPE_IDN2_MEMBER)
#undef REGSCOPE_IDN2_MEMBER
};

const Result<Idn2Library>& idn2_library() {
  static const Result<Idn2Library> opened = open_function_table<Idn2Library>(
      "libidn2.so.0", [](const SharedLibrary& library, Idn2Library& idn2, std::string& missing) {
#define REGSCOPE_IDN2_FIND(name) library.find("idn2_" #name, idn2.name, missing);
        REGSCOPE_IDN2_FUNCTIONS(REGSCOPE_IDN2_FIND)
#undef REGSCOPE_IDN2_FIND
      });
  return opened;
}

Error failed(std::string reason, int code) {
  return Error{std::move(reason), "idn2 error " + std::to_string(code)};
}

// libidn2, or why it cannot be had as the failure of a conversion.
Result<const Idn2Library*> opened_idn2() {
  const auto& library = idn2_library();
  if (!library) {
    return wrap_error("libidn2 cannot be loaded: " + library.error().message, library.error());
  }
  return &library.value();
}

}  // namespace

Result<std::string> to_ascii_domain(std::string_view name) {
  // libidn2 reads a C string: a NUL inside would cut the name short.
  if (name.find('\0') != std::string_view::npos) {
    return failed("string contains a NUL byte", IDN2_ENCODING_ERROR);
  }
  const auto library = opened_idn2();
  if (!library) return library.error();
  const Idn2Library& idn2 = *library.value();
  const std::string terminated(name);
  char* output = nullptr;
  const int code = idn2.to_ascii_8z(terminated.c_str(), &output, IDN2_NONTRANSITIONAL);
  const std::unique_ptr<char, decltype(idn2.free)> owned(output, idn2.free);
  if (code != IDN2_OK || !output) return failed(idn2.strerror(code), code);
  return std::string(output);
}

Result<std::string> to_unicode_domain(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) {
    return failed("string contains a NUL byte", IDN2_ENCODING_ERROR);
  }
  const auto library = opened_idn2();
  if (!library) return library.error();
  const Idn2Library& idn2 = *library.value();
  const std::string terminated(name);
  char* output = nullptr;
  const int code = idn2.to_unicode_8z8z(terminated.c_str(), &output, 0);
  const std::unique_ptr<char, decltype(idn2.free)> owned(output, idn2.free);
  if (code != IDN2_OK || !output) return failed(idn2.strerror(code), code);
  return std::string(output);
}

}  // namespace regscope
