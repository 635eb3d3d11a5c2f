/*
 * Opens zlib at run time and checks that its functions can be called through the table, and that a
 * missing library or function yields an error naming it. The tests also call zlib directly, for
 * values to compare with.
 */
#include "text/shared_library.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

namespace regscope {
namespace {

struct ZlibTable {
  decltype(&::zlibVersion) version = nullptr;
  decltype(&::crc32) crc = nullptr;
  // Borrows zlibVersion's type only to have one; no test calls it.
  decltype(&::zlibVersion) absent = nullptr;
};

// With a null `absent_name` just the two real functions are looked up; any other name is looked up
// as well, and if zlib lacks it the whole table becomes an error.
Result<ZlibTable> open_zlib(const char* soname, const char* absent_name) {
  return open_function_table<ZlibTable>(
      soname, [absent_name](const SharedLibrary& library, ZlibTable& table, std::string& missing) {
        library.find("zlibVersion", table.version, missing);
        library.find("crc32", table.crc, missing);
        if (absent_name) library.find(absent_name, table.absent, missing);
      });
}

TEST(SharedLibrary, ATableOfFunctionsIsCalledThroughItsPointers) {
  const auto zlib = open_zlib("libz.so.1", nullptr);
  ASSERT_TRUE(zlib) << zlib.error().message;
  EXPECT_STREQ(zlib.value().version(), ::zlibVersion());
  const auto* bytes = reinterpret_cast<const Bytef*>("regscope");
  EXPECT_EQ(zlib.value().crc(0, bytes, 8), ::crc32(0, bytes, 8));
}

TEST(SharedLibrary, ALibraryThatCannotBeHadIsAnErrorInTheLoadersWords) {
  const auto absent = open_zlib("libregscope-absent.so.0", nullptr);
  ASSERT_FALSE(absent);
  // The wording is glibc's, passed on unchanged from dlerror.
  EXPECT_EQ(absent.error().message,
            "libregscope-absent.so.0: cannot open shared object file: No such file or directory");
}

TEST(SharedLibrary, ALibraryLackingAFunctionIsTooOldAndSaysWhichItLacks) {
  const auto old = open_zlib("libz.so.1", "regscope_absent_function");
  ASSERT_FALSE(old);
  EXPECT_EQ(old.error().message, "libz.so.1 is too old: it has no regscope_absent_function");
}

TEST(SharedLibrary, FindNamesEveryMissingFunctionOnceAndLeavesItNull) {
  const auto library = SharedLibrary::open("libz.so.1");
  ASSERT_TRUE(library);
  // Starts non-null, as `second` does, so that the null checks below prove that find overwrote it.
  decltype(&::zlibVersion) first = ::zlibVersion;
  decltype(&::zlibVersion) found = nullptr;
  decltype(&::zlibVersion) second = ::zlibVersion;
  std::string missing;
  library.value().find("regscope_first", first, missing);
  library.value().find("zlibVersion", found, missing);
  library.value().find("regscope_second", second, missing);
  EXPECT_EQ(missing, "regscope_first regscope_second");
  EXPECT_EQ(first, nullptr);
  EXPECT_NE(found, nullptr);
  EXPECT_EQ(second, nullptr);
}

}  // namespace
}  // namespace regscope
