/*
 * Lends HTTP clients out by origin and takes them back after each request. A request parses its
 * URL into scheme, host and port, borrows an idle client of that origin or has one made, runs on
 * it without holding the lock, and gives it back. The mutex guards the idle list and the count, so
 * requests wait for one another only while those are touched.
 */
#include "rdap/http_client_pool.hpp"

#include "rdap/rdap_url.hpp"

namespace regscope {

std::unique_ptr<HttpClient> HttpClientPool::borrow(const std::string& origin) {
  {
    const std::lock_guard lock(mutex_);
    for (auto idle = idle_.begin(); idle != idle_.end(); ++idle) {
      if (idle->origin != origin) continue;
      auto client = std::move(idle->client);
      idle_.erase(idle);
      return client;
    }
    ++made_;
  }
  // Made outside the lock: a first client opens libcurl.
  return make_();
}

void HttpClientPool::give_back(std::string origin, std::unique_ptr<HttpClient> client) {
  // Declared before the lock, so destroyed after it is released: closing a dropped client's
  // connection keeps no other thread waiting.
  std::unique_ptr<HttpClient> dropped;
  const std::lock_guard lock(mutex_);
  // borrow() searches from the front, so the client used last is reused first and the back holds
  // the one idle longest.
  idle_.push_front({std::move(origin), std::move(client)});
  if (idle_.size() > max_idle_) {
    dropped = std::move(idle_.back().client);
    idle_.pop_back();
  }
}

Result<HttpResponse> HttpClientPool::get(const std::string& url, const LookupDeadline& deadline) {
  return get_if_changed(url, {}, deadline);
}

Result<HttpResponse> HttpClientPool::get_if_changed(const std::string& url,
                                                    const HttpValidators& validators,
                                                    const LookupDeadline& deadline) {
  const auto parts = parse_url(url);
  // What does not parse is refused by any client, on no connection.
  const std::string origin = parts ? parts->scheme + "://" + parts->host + ":" + parts->port : "";
  auto client = borrow(origin);
  auto response = validators.etag.empty() && validators.last_modified.empty()
                      ? client->get(url, deadline)
                      : client->get_if_changed(url, validators, deadline);
  give_back(origin, std::move(client));
  return response;
}

size_t HttpClientPool::clients_made() const {
  const std::lock_guard lock(mutex_);
  return made_;
}

}  // namespace regscope
