#pragma once

// One HTTP GET, behind an interface so that the lookup can be tested with a
// fake. A client follows no redirect itself: it reports where a redirect
// points and the lookup decides whether to go there.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "text/deadline.hpp"
#include "text/result.hpp"

namespace regscope {

// Answers are held whole in memory; none may grow past this.
inline constexpr size_t MAX_HTTP_BODY_BYTES = size_t{32} << 20;

// What a cache needs to keep an answer and ask for it again, as the server
// sent it; each empty when the server sent none.
struct HttpCacheHeaders {
  std::string etag;
  std::string last_modified;
  std::string cache_control;
  std::string expires;
  std::string date;
  std::string age;
};

struct HttpResponse {
  long status = 0;
  std::string body;
  std::string location;  // a redirect's absolute target, else empty
  HttpCacheHeaders cache;
  // How long the server asks us to wait (Retry-After, in seconds or as a
  // date from now), when it says.
  std::optional<long long> retry_after_seconds;
};

// What identifies a copy kept from an earlier answer (its ETag and
// Last-Modified), sent as If-None-Match and If-Modified-Since.
struct HttpValidators {
  std::string etag;
  std::string last_modified;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // GETs `url`, all of it (name resolution and connecting included) by
  // `deadline`. Transport and TLS failures, running out of time and a body
  // over MAX_HTTP_BODY_BYTES are errors whose message is the reason and
  // whose cause says what happened where (a time-out naming the
  // deadline's bound); any HTTP status is a response.
  virtual Result<HttpResponse> get(const std::string& url, const LookupDeadline& deadline) = 0;
  // The same, asking the server to answer 304 with no body when the copy
  // that `validators` describe is still current. A client that cannot ask
  // GETs the whole answer.
  virtual Result<HttpResponse> get_if_changed(const std::string& url,
                                              const HttpValidators& validators,
                                              const LookupDeadline& deadline) {
    (void)validators;
    return get(url, deadline);
  }
};

}  // namespace regscope
