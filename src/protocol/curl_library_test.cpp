/*
 * Checks loading against the real libraries of the machine: the shared accessor returns one
 * complete, initialised table, while an absent library and one without curl's functions each give
 * an error that names the library.
 */
#include "protocol/curl_library.hpp"

#include <gtest/gtest.h>

namespace regscope {
namespace {

TEST(CurlLibrary, IsOpenedOnceWithEveryFunction) {
  const auto first = curl_library();
  ASSERT_TRUE(first) << first.error().message;
  const CurlLibrary& curl = *first.value();
#define REGSCOPE_CURL_CHECK(name) EXPECT_NE(curl.name, nullptr) << "curl_" #name;
  REGSCOPE_CURL_FUNCTIONS(REGSCOPE_CURL_CHECK)
#undef REGSCOPE_CURL_CHECK
  EXPECT_EQ(curl_library().value(), first.value());
  // Usable as it comes: curl_global_init is done.
  CURL* easy = curl.easy_init();
  ASSERT_NE(easy, nullptr);
  curl.easy_cleanup(easy);
}

TEST(CurlLibrary, AMissingLibraryIsAnErrorNamingIt) {
  const auto absent = open_curl_library("libregscope-absent.so.0");
  // The text after the library's name is the dynamic loader's own wording.
  ASSERT_FALSE(absent);
  EXPECT_EQ(absent.error().message,
            "libcurl cannot be loaded: libregscope-absent.so.0: cannot open shared object file: "
            "No such file or directory");
}

TEST(CurlLibrary, ALibraryWithoutCurlsFunctionsIsTooOld) {
  // Any library lacks them; zlib is on every machine that has libcurl.
  const auto other = open_curl_library("libz.so.1");
  ASSERT_FALSE(other);
  // Only the start is compared, because the message goes on with further missing names; these two
  // come first in REGSCOPE_CURL_FUNCTIONS.
  EXPECT_TRUE(other.error().message.starts_with(
      "libcurl cannot be loaded: libz.so.1 is too old: it has no curl_global_init curl_easy_init"))
      << other.error().message;
}

}  // namespace
}  // namespace regscope
