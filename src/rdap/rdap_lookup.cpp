#include "rdap/rdap_lookup.hpp"

#include "rdap/bootstrap.hpp"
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

Error status_failure(const FetchedAnswer& answer) {
  return request_failed(answer.url, "HTTP status " + std::to_string(answer.status));
}

// The base URL of the service for the query: the user's, or the one the
// bootstrap registry names (an https one when it lists several).
Result<std::string> service_base(const RdapQuery& query, const RdapSettings& settings,
                                 HttpClient& client, const VerboseLog& log) {
  if (settings.server) {
    if (!is_permitted_url(*settings.server)) {
      return Error{std::string(NOT_HTTPS) + *settings.server, "neither https nor loopback"};
    }
    return *settings.server;
  }
  const std::string url = join_url(settings.bootstrap_base, bootstrap_file(query.kind));
  if (!is_permitted_url(url)) {
    return Error{std::string(NOT_HTTPS) + url, "neither https nor loopback"};
  }
  auto answer = fetch(client, url, log);
  if (!answer) return answer.error();
  if (!is_success(answer.value().status)) return status_failure(answer.value());
  auto services = parse_bootstrap(answer.value().body);
  if (!services) {
    return Error{std::string(INVALID_BOOTSTRAP) + answer.value().url, services.error().cause};
  }

  const auto urls = find_service(services.value(), query);
  const std::string* chosen = nullptr;
  for (const auto& candidate : urls) {
    if (!may_follow(answer.value().url, candidate)) continue;
    if (!chosen ||
        (parse_url(candidate)->scheme == "https" && parse_url(*chosen)->scheme != "https")) {
      chosen = &candidate;
    }
  }
  if (!chosen) return Error{std::string(NO_SERVICE) + query.object, "no usable bootstrap entry"};
  return *chosen;
}

struct FetchedRecord {
  RdapRecord record;
  std::vector<std::string> related_links;
};

Result<FetchedRecord> fetch_record(HttpClient& client, const std::string& url,
                                   std::string_view object, const VerboseLog& log) {
  auto answer = fetch(client, url, log);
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
  return FetchedRecord{
      {std::move(document.value().text), fetched.url, std::move(answer).value().body},
      std::move(document.value().related_links)};
}

}  // namespace

Result<FetchedAnswer> fetch(HttpClient& client, const std::string& url, const VerboseLog& log) {
  std::string current = url;
  for (size_t redirects = 0;; ++redirects) {
    log.line("Requesting: " + current);
    auto response = client.get(current);
    if (!response) return request_failed(current, response.error().message, response.error().cause);
    HttpResponse& got = response.value();
    log.line("HTTP status: " + std::to_string(got.status));
    if (!is_redirect(got)) return FetchedAnswer{got.status, std::move(got.body), current};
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

Result<RdapResult> rdap_lookup(std::string_view object, const RdapSettings& settings,
                               HttpClient& client, const VerboseLog& log) {
  const RdapQuery query = classify_rdap_query(object);
  auto base = service_base(query, settings, client, log);
  if (!base) return base.error();
  auto registry = fetch_record(client, join_url(base.value(), query.path), object, log);
  if (!registry) return registry.error();

  RdapResult result;
  const std::string registry_url = registry.value().record.url;
  result.records.push_back(std::move(registry.value().record));
  // Only the first link that may be followed: one further request at most.
  for (const auto& link : registry.value().related_links) {
    if (link == registry_url || !may_follow(registry_url, link)) continue;
    auto registrar = fetch_record(client, link, object, log);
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
