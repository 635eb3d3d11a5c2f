#pragma once

// One HTTP GET, behind an interface so that the lookup can be tested with a
// fake. A client follows no redirect itself: it reports where a redirect
// points and the lookup decides whether to go there.

#include <cstddef>
#include <optional>
#include <string>

#include "text/result.hpp"

namespace regscope {

// Answers are held whole in memory; none may grow past this.
inline constexpr size_t MAX_HTTP_BODY_BYTES = size_t{32} << 20;

struct HttpResponse {
  long status = 0;
  std::string body;
  std::string location;  // a redirect's absolute target, else empty
  // How long the server asks us to wait (Retry-After, in seconds or as a
  // date from now), when it says.
  std::optional<long long> retry_after_seconds;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // GETs `url`. Transport and TLS failures and a body over
  // MAX_HTTP_BODY_BYTES are errors whose message is the reason; any HTTP
  // status is a response.
  virtual Result<HttpResponse> get(const std::string& url) = 0;
};

}  // namespace regscope
