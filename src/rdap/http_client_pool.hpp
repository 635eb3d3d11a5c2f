#pragma once

// HTTP clients shared by the lookups of a batch run, which run on threads
// of their own: each request borrows a client kept for its host, so that
// the host's connection stays alive from one request, and one lookup, to
// the next, whichever thread asks. A host is asked by one lookup at a time
// (its pace), so it keeps one connection; requests to it at once, where
// its pace allows them, each get a client, and a connection, of their own.

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "rdap/http_client.hpp"

namespace regscope {

// Clients kept idle, of all hosts: past this, the one idle longest goes,
// and its connection with it.
inline constexpr size_t MAX_IDLE_HTTP_CLIENTS = 32;

class HttpClientPool : public HttpClient {
 public:
  using MakeClient = std::function<std::unique_ptr<HttpClient>()>;

  explicit HttpClientPool(MakeClient make, size_t max_idle = MAX_IDLE_HTTP_CLIENTS)
      : make_(std::move(make)), max_idle_(max_idle) {}

  // Safe from any thread.
  Result<HttpResponse> get(const std::string& url, const LookupDeadline& deadline) override;
  Result<HttpResponse> get_if_changed(const std::string& url, const HttpValidators& validators,
                                      const LookupDeadline& deadline) override;

  // Clients made so far: one for each host asked, and one more for each
  // request that found every client of its host busy.
  size_t clients_made() const;

 private:
  struct Idle {
    std::string origin;  // scheme://host:port
    std::unique_ptr<HttpClient> client;
  };
  std::unique_ptr<HttpClient> borrow(const std::string& origin);
  void give_back(std::string origin, std::unique_ptr<HttpClient> client);

  MakeClient make_;
  size_t max_idle_;
  mutable std::mutex mutex_;
  std::list<Idle> idle_;  // the most recently used first
  size_t made_ = 0;
};

}  // namespace regscope
