#include "text/shared_library.hpp"

#include <dlfcn.h>

namespace regscope {

Result<SharedLibrary> SharedLibrary::open(const char* soname) {
  // Never closed: a library's own clean-up at exit is the only one it
  // expects, and its addresses are kept for the rest of the run.
  void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = ::dlerror();
    const std::string text = reason ? reason : std::string(soname) + " cannot be opened";
    return Error{text, text, ErrorKind::Local};
  }
  return SharedLibrary(handle);
}

void* SharedLibrary::address_of(const char* name) const {
  return ::dlsym(handle_, name);
}

}  // namespace regscope
