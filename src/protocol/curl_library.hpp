#pragma once

// libcurl, opened when a road first needs it: RDAP, or a tunnel through a
// proxy. The program does not link it: libcurl brings some thirty
// libraries of its own (TLS, LDAP, SSH, Kerberos, ...) whose loading would
// otherwise be most of the cost of every WHOIS lookup. The package still
// depends on it.

#include <curl/curl.h>

#include "text/result.hpp"

namespace regscope {

// The library the program was built against, as the loader knows it.
inline constexpr const char* CURL_SONAME = "libcurl.so.4";

// Every function of libcurl that the program calls, X(name) for
// `curl_name`: a call not listed here does not link. Options are not
// functions: a new CURLOPT_ needs no entry.
#define REGSCOPE_CURL_FUNCTIONS(X) \
  X(global_init)                   \
  X(easy_init)                     \
  X(easy_cleanup)                  \
  X(easy_reset)                    \
  X(easy_setopt)                   \
  X(easy_perform)                  \
  X(easy_getinfo)                  \
  X(easy_strerror)                 \
  X(easy_header)                   \
  X(slist_append)                  \
  X(slist_free_all)                \
  X(url)                           \
  X(url_set)                       \
  X(url_get)                       \
  X(url_cleanup)                   \
  X(free)                          \
  X(getdate)

// The functions, each as the member of its name without "curl_", typed
// as curl.h declares it: `curl.easy_init()` calls curl_easy_init().
struct CurlLibrary {
#define REGSCOPE_CURL_MEMBER(name) decltype(&::curl_##name) name = nullptr;
  REGSCOPE_CURL_FUNCTIONS(REGSCOPE_CURL_MEMBER)
#undef REGSCOPE_CURL_MEMBER
};

// libcurl with every function found and curl_global_init done, opened on
// the first call and kept for the run; or, on every call, why it cannot be
// had (not installed, or too old to have all the functions).
Result<const CurlLibrary*> curl_library();

// The same from the library `soname`, opened anew on each call: what
// curl_library() does once, for tests of libraries that cannot serve.
Result<CurlLibrary> open_curl_library(const char* soname);

}  // namespace regscope
