#include "json/simdjson_library.hpp"

#include <simdjson.h>

#include <string>

#include "text/shared_library.hpp"

namespace regscope {
namespace {

using ActiveImplementation = simdjson::internal::atomic_ptr<const simdjson::implementation>& (*)();

// simdjson::get_active_implementation(), as the library exports it.
constexpr const char* ACTIVE_IMPLEMENTATION_SYMBOL = "_ZN8simdjson25get_active_implementationEv";

// What stands in for the library's implementations if it could not be
// opened: every parser it is asked for fails. simdjson_library() keeps
// this from being reached; it is here so that no path can call nowhere.
class Unavailable final : public simdjson::implementation {
 public:
  Unavailable() : implementation("unavailable", "libsimdjson could not be opened", 0) {}
  simdjson::error_code create_dom_parser_implementation(
      size_t, size_t,
      std::unique_ptr<simdjson::internal::dom_parser_implementation>&) const noexcept override {
    return simdjson::UNSUPPORTED_ARCHITECTURE;
  }
  simdjson::error_code minify(const uint8_t*, size_t, uint8_t*, size_t&) const noexcept override {
    return simdjson::UNSUPPORTED_ARCHITECTURE;
  }
  bool validate_utf8(const char*, size_t) const noexcept override { return false; }
};

struct Opened {
  ActiveImplementation active = nullptr;
  Error error;
};

Opened open_library(const char* soname) {
  Opened result;
  auto library = SharedLibrary::open(soname);
  if (!library) {
    result.error =
        wrap_error("libsimdjson cannot be loaded: " + library.error().message, library.error());
    return result;
  }
  std::string missing;
  library.value().find(ACTIVE_IMPLEMENTATION_SYMBOL, result.active, missing);
  if (!result.active) {
    result.error = Error{"libsimdjson cannot be loaded: " + std::string(soname) +
                             " is not the simdjson the program needs",
                         "missing " + missing, ErrorKind::Local};
  }
  return result;
}

const Opened& opened() {
  // Opened once, by whichever thread comes first.
  static const Opened once = open_library(SIMDJSON_SONAME);
  return once;
}

}  // namespace

Result<void> simdjson_library() {
  const Opened& library = opened();
  if (!library.active) return library.error;
  return {};
}

Result<void> open_simdjson_library(const char* soname) {
  const Opened library = open_library(soname);
  if (!library.active) return library.error;
  return {};
}

}  // namespace regscope

// The library's own function, which simdjson.h declares and its inline
// code calls to create a parser: the program's definition forwards to the
// library's.
simdjson::internal::atomic_ptr<const simdjson::implementation>&
simdjson::get_active_implementation() {
  const regscope::Opened& library = regscope::opened();
  if (library.active) return library.active();
  static const regscope::Unavailable unavailable;
  static internal::atomic_ptr<const implementation> none(&unavailable);
  return none;
}
