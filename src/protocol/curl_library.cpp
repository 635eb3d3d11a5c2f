/*
 * Loads libcurl at run time into a table of function pointers and initialises it before handing
 * the table out. The process-wide accessor keeps the first outcome, failure included, so a failed
 * load is not tried again.
 */
#include "protocol/curl_library.hpp"

#include <string>

#include "text/shared_library.hpp"

namespace regscope {

Result<CurlLibrary> open_curl_library(const char* soname) {
  auto opened = open_function_table<CurlLibrary>(
      soname, [](const SharedLibrary& library, CurlLibrary& curl, std::string& missing) {
// Expands to one lookup per listed function, with names not found gathered in `missing`.
#define REGSCOPE_CURL_FIND(name) library.find("curl_" #name, curl.name, missing);
        REGSCOPE_CURL_FUNCTIONS(REGSCOPE_CURL_FIND)
#undef REGSCOPE_CURL_FIND
      });
  if (!opened)
    return wrap_error("libcurl cannot be loaded: " + opened.error().message, opened.error());
  const CurlLibrary& curl = opened.value();
  // Runs before the table is returned, so holders need no initialisation of their own.
  if (const CURLcode code = curl.global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
    return Error{std::string("libcurl cannot start: ") + curl.easy_strerror(code),
                 "curl_global_init failed"};
  }
  return opened;
}

Result<const CurlLibrary*> curl_library() {
  // Opened once, by whichever thread comes first.
  static const Result<CurlLibrary> opened = open_curl_library(CURL_SONAME);
  if (!opened) return opened.error();
  return &opened.value();
}

}  // namespace regscope
