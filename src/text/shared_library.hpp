#pragma once

// Shared libraries that only one road needs, opened when that road is
// taken instead of by the loader at start. Every library a program links
// is loaded and relocated on every run, with all the libraries it needs in
// turn: for a short lookup that is most of what the run costs. A library
// opened here stays open for the rest of the run.

#include <string>

#include "text/result.hpp"

namespace regscope {

class SharedLibrary {
 public:
  // Opens `soname` as the dynamic loader finds it, with every symbol it
  // needs bound now: a library that cannot serve fails here, not at a
  // later call. The error's message is the loader's reason.
  static Result<SharedLibrary> open(const char* soname);

  // Sets `function` to the library's function `name`, or, when the library
  // has none, to null with `name` added to the space-separated `missing`.
  // `Function` is the pointer type that the library's header declares.
  template <class Function>
  void find(const char* name, Function& function, std::string& missing) const {
    // dlsym's addresses of functions are addresses of functions (POSIX).
    function = reinterpret_cast<Function>(address_of(name));
    if (function) return;
    if (!missing.empty()) missing += ' ';
    missing += name;
  }

 private:
  explicit SharedLibrary(void* handle) : handle_(handle) {}
  void* address_of(const char* name) const;

  void* handle_;
};

// A table of a library's functions, `Table` a struct of pointers that
// `find_all(library, table, missing)` fills with SharedLibrary::find: the
// table, or why it cannot be had (the loader's reason, or the functions
// the library lacks: an older version than the program needs).
template <class Table, class FindAll>
Result<Table> open_function_table(const char* soname, FindAll find_all) {
  auto library = SharedLibrary::open(soname);
  if (!library) return library.error();
  Table table;
  std::string missing;
  find_all(library.value(), table, missing);
  if (!missing.empty()) {
    return Error{std::string(soname) + " is too old: it has no " + missing, "missing " + missing,
                 ErrorKind::Local};
  }
  return table;
}

}  // namespace regscope
