#pragma once

// Requests of one lookup of a batch run, each in the lookup's turn at its
// RDAP host: no more at once than the host allows, none sooner than its
// interval, none while it is held. A 429 or 503 (with its Retry-After) or
// a connection refused or lost by a host that answered earlier holds the
// host, and the request is made again when the hold ends, within the
// lookup's retries and deadline (lookup_turns.hpp).

#include <string>

#include "batch/lookup_turns.hpp"
#include "batch/politeness.hpp"
#include "rdap/http_client.hpp"

namespace regscope {

// The host that paces a request to `url`, on its port (the scheme's when
// the URL names none); none for a URL that does not parse.
std::optional<ServerKey> rdap_server_of(const std::string& url);

// Whether a request's outcome says that its host is limiting us.
std::optional<RateLimit> http_rate_limit(const Result<HttpResponse>& got, bool answered_earlier);

class PacedHttpClient : public HttpClient {
 public:
  // Both must outlive the client.
  PacedHttpClient(HttpClient& client, LookupTurns& turns) : client_(client), turns_(turns) {}

  Result<HttpResponse> get(const std::string& url, const LookupDeadline& deadline) override;
  Result<HttpResponse> get_if_changed(const std::string& url, const HttpValidators& validators,
                                      const LookupDeadline& deadline) override;

 private:
  HttpClient& client_;
  LookupTurns& turns_;
};

}  // namespace regscope
