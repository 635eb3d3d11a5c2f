#include "rdap/rdap_lookup.hpp"

#include <algorithm>
#include <ctime>

#include "rdap/bootstrap.hpp"
#include "rdap/bootstrap_cache.hpp"
#include "rdap/rdap_query.hpp"
#include "rdap/rdap_text.hpp"
#include "rdap/rdap_url.hpp"

namespace regscope {
namespace {

constexpr long HTTP_NOT_FOUND = 404;
constexpr long HTTP_TOO_MANY_REQUESTS = 429;

bool is_success(long status) {
  return status >= 200 && status < 300;
}

bool is_redirect(const HttpResponse& response) {
  const long status = response.status;
  return (status == 301 || status == 302 || status == 303 || status == 307 || status == 308) &&
         !response.location.empty();
}

Error request_failed(const std::string& url, std::string reason, std::string cause = {}) {
  return Error{"Request to " + url + " failed: " + reason, cause.empty() ? reason : cause};
}

// The service that the bootstrap registry names for the query, if any.
Result<std::optional<std::string>> bootstrap_service(const RdapQuery& query,
                                                     const RdapSettings& settings,
                                                     HttpClient& client, const VerboseLog& log,
                                                     const RdapDeadline& deadline) {
  const std::string url = join_url(settings.bootstrap_base, bootstrap_file(query.kind));
  if (!is_permitted_url(url)) {
    return Error{std::string(NOT_HTTPS) + url, "neither https nor loopback"};
  }
  auto registry = load_bootstrap(client, url, bootstrap_file(query.kind), settings.cache, log,
                                 static_cast<int64_t>(std::time(nullptr)), deadline);
  if (!registry) return registry.error();

  const auto urls = find_service(registry.value().services, query);
  const std::string* chosen = nullptr;
  for (const auto& candidate : urls) {
    if (!may_follow(registry.value().url, candidate)) continue;
    if (!chosen ||
        (parse_url(candidate)->scheme == "https" && parse_url(*chosen)->scheme != "https")) {
      chosen = &candidate;
    }
  }
  if (!chosen) return std::optional<std::string>();
  return std::optional<std::string>(*chosen);
}

// "30 s", or milliseconds for a budget that is not whole seconds.
std::string duration_text(std::chrono::milliseconds duration) {
  if (duration.count() % 1000 == 0) return std::to_string(duration.count() / 1000) + " s";
  return std::to_string(duration.count()) + " ms";
}

Error out_of_time(const std::string& url, const RdapDeadline& deadline) {
  return request_failed(
      url, "the RDAP lookup gave no complete answer within " + duration_text(deadline.budget),
      "the lookup's deadline passed");
}

// The base URL of the service for the query: the user's, or the one the
// bootstrap registry names.
Result<std::string> service_base(const RdapQuery& query, const RdapSettings& settings,
                                 HttpClient& client, const VerboseLog& log,
                                 const RdapDeadline& deadline) {
  if (settings.server) {
    if (!is_permitted_url(*settings.server)) {
      return Error{std::string(NOT_HTTPS) + *settings.server, "neither https nor loopback"};
    }
    return *settings.server;
  }
  auto found = bootstrap_service(query, settings, client, log, deadline);
  if (!found) return found.error();
  if (!found.value()) {
    return Error{std::string(NO_SERVICE) + query.object, "no usable bootstrap entry"};
  }
  return *found.value();
}

struct FetchedRecord {
  RdapRecord record;
  std::vector<std::string> related_links;
};

Result<FetchedRecord> fetch_record(HttpClient& client, const std::string& url,
                                   std::string_view object, const VerboseLog& log,
                                   const RdapDeadline& deadline) {
  auto answer = fetch(client, url, log, deadline);
  if (!answer) return answer.error();
  const FetchedAnswer& fetched = answer.value();
  if (fetched.status == HTTP_NOT_FOUND) {
    return Error{std::string(NO_RECORD) + std::string(object), "HTTP status 404"};
  }
  if (fetched.status == HTTP_TOO_MANY_REQUESTS) {
    return Error{std::string(RATE_LIMITED), "HTTP status 429"};
  }
  if (!is_success(fetched.status)) return status_failure(fetched);
  auto document = convert_rdap_answer(fetched.body, fetched.url);
  if (!document) return Error{std::string(INVALID_ANSWER) + fetched.url, document.error().cause};
  return FetchedRecord{{std::move(document.value().text), fetched.url},
                       std::move(document.value().related_links)};
}

}  // namespace

RdapDeadline RdapDeadline::after(std::chrono::milliseconds budget) {
  return {std::chrono::steady_clock::now() + budget, budget};
}

std::chrono::milliseconds RdapDeadline::left() const {
  // Rounded up: a request that times out has used all of it.
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(at - std::chrono::steady_clock::now());
  return std::max(left, std::chrono::milliseconds::zero());
}

Error status_failure(const FetchedAnswer& answer) {
  return request_failed(answer.url, "HTTP status " + std::to_string(answer.status));
}

Result<FetchedAnswer> fetch(HttpClient& client, const std::string& url, const VerboseLog& log,
                            const RdapDeadline& deadline, const HttpValidators& validators) {
  std::string current = url;
  for (size_t redirects = 0;; ++redirects) {
    // Slow answers and redirects all draw on the one budget of the lookup.
    if (deadline.left() <= std::chrono::milliseconds::zero()) return out_of_time(current, deadline);
    log.line("Requesting: " + current);
    auto response = validators.etag.empty() && validators.last_modified.empty()
                        ? client.get(current, deadline.left())
                        : client.get_if_changed(current, validators, deadline.left());
    if (!response) {
      if (deadline.left() <= std::chrono::milliseconds::zero()) {
        return out_of_time(current, deadline);
      }
      return request_failed(current, response.error().message, response.error().cause);
    }
    HttpResponse& got = response.value();
    log.line("HTTP status: " + std::to_string(got.status));
    if (!is_redirect(got)) {
      return FetchedAnswer{got.status, std::move(got.body), current, std::move(got.cache)};
    }
    if (redirects == MAX_REDIRECTS_FOLLOWED) {
      return request_failed(url,
                            "more than " + std::to_string(MAX_REDIRECTS_FOLLOWED) + " redirects");
    }
    if (!may_follow(current, got.location)) {
      return request_failed(current, "redirected to " + got.location + ", which is not https");
    }
    current = got.location;
  }
}

Result<std::optional<std::string>> find_rdap_service(std::string_view object,
                                                     const RdapSettings& settings,
                                                     HttpClient& client, const VerboseLog& log) {
  return bootstrap_service(classify_rdap_query(object), settings, client, log,
                           RdapDeadline::after(settings.budget));
}

Result<RdapResult> rdap_lookup(std::string_view object, const RdapSettings& settings,
                               HttpClient& client, const VerboseLog& log) {
  const RdapDeadline deadline = RdapDeadline::after(settings.budget);
  const RdapQuery query = classify_rdap_query(object);
  auto base = service_base(query, settings, client, log, deadline);
  if (!base) return base.error();
  auto registry = fetch_record(client, join_url(base.value(), query.path), object, log, deadline);
  if (!registry) return registry.error();

  RdapResult result;
  const std::string registry_url = registry.value().record.url;
  result.records.push_back(std::move(registry.value().record));
  // Only the first link that may be followed: one further request at most.
  for (const auto& link : registry.value().related_links) {
    if (link == registry_url || !may_follow(registry_url, link)) continue;
    auto registrar = fetch_record(client, link, object, log, deadline);
    if (registrar) {
      result.records.push_back(std::move(registrar.value().record));
    } else {
      result.registrar_failure = registrar.error();
    }
    break;
  }
  return result;
}

}  // namespace regscope
