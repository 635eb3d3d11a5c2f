/*
 * Checks that libsimdjson, opened at run time, serves a parse, and that a library which is absent
 * or lacks a needed function gives an error naming it.
 */
#include "json/simdjson_library.hpp"

#include <gtest/gtest.h>

#include "json/bounded_json.hpp"

namespace regscope {
namespace {

TEST(SimdjsonLibrary, IsOpenedForTheFirstParse) {
  // The message is streamed only when the assertion fails, so error() is not asked of a success.
  ASSERT_TRUE(simdjson_library()) << simdjson_library().error().message;
  EXPECT_TRUE(open_simdjson_library(SIMDJSON_SONAME));
  EXPECT_TRUE(parse_bounded_json("[1]"));
}

TEST(SimdjsonLibrary, ALibraryThatCannotServeIsAnErrorNamingIt) {
  const auto absent = open_simdjson_library("libregscope-absent.so.0");
  ASSERT_FALSE(absent);
  // The first string wraps the dynamic loader's own text, which the second holds alone.
  EXPECT_EQ(absent.error(),
            (Error{"libsimdjson cannot be loaded: libregscope-absent.so.0: cannot open shared "
                   "object file: No such file or directory",
                   "libregscope-absent.so.0: cannot open shared object file: No such file or "
                   "directory",
                   ErrorKind::Local}));
  // Any other library lacks simdjson's functions; zlib is on every machine.
  const auto other = open_simdjson_library("libz.so.1");
  ASSERT_FALSE(other);
  // The symbol is simdjson::get_active_implementation() in its mangled form.
  EXPECT_EQ(other.error(),
            (Error{"libsimdjson cannot be loaded: libz.so.1 is not the simdjson "
                   "the program needs",
                   "missing _ZN8simdjson25get_active_implementationEv", ErrorKind::Local}));
}

}  // namespace
}  // namespace regscope
