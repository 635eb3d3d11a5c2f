#pragma once

// The HTTP client of RDAP lookups, on libcurl: certificates verified
// against the system store, HTTPS only (plain HTTP to loopback only),
// bounded connect times, each request within the time its lookup has left,
// bounded answers, through the proxy of its route (and no other: libcurl
// reads no proxy variable of its own).

#include <chrono>
#include <memory>
#include <string>

#include "protocol/proxy_route.hpp"
#include "rdap/http_client.hpp"
#include "text/stop_signal.hpp"

namespace regscope {

inline constexpr std::chrono::seconds HTTP_CONNECT_TIMEOUT{10};

// The reason given when an answer is cut off at MAX_HTTP_BODY_BYTES.
inline constexpr const char* BODY_TOO_LARGE = "the answer is larger than 32 MiB";

class CurlHttpClient : public HttpClient {
 public:
  // Requests carry this User-Agent and "Accept: application/rdap+json".
  // A transfer under way when `stop` stops is aborted (within a second).
  explicit CurlHttpClient(std::string user_agent, ProxyRoute route = {},
                          const StopSignal* stop = nullptr);
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  Result<HttpResponse> get(const std::string& url, const LookupDeadline& deadline) override;
  Result<HttpResponse> get_if_changed(const std::string& url, const HttpValidators& validators,
                                      const LookupDeadline& deadline) override;

 private:
  struct Handles;
  std::unique_ptr<Handles> handles_;
  std::string user_agent_;
  ProxyRoute route_;
  const StopSignal* stop_;
};

}  // namespace regscope
