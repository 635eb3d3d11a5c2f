/*
 * Sends each request in its lookup's turn at the server that the URL names. The URL gives the
 * server key, ask_in_turn runs the exchange under that key, and http_rate_limit tells it whether
 * an outcome means that the server is limiting us.
 */
#include "rdap/paced_http_client.hpp"

#include "rdap/rdap_url.hpp"
#include "text/ascii.hpp"

namespace regscope {
namespace {

constexpr uint16_t HTTPS_PORT = 443;
constexpr uint16_t HTTP_PORT = 80;

}  // namespace

std::optional<ServerKey> rdap_server_of(const std::string& url) {
  const auto parts = parse_url(url);
  if (!parts) return std::nullopt;
  const uint16_t own = parts->scheme == "http" ? HTTP_PORT : HTTPS_PORT;
  // A port that does not read as a number up to 65535 gives way to the scheme's: 80 for http, 443
  // for anything else.
  const auto port = parse_decimal(parts->port, 5, 65535);
  return rdap_server_key(parts->host, port ? static_cast<uint16_t>(*port) : own);
}

std::optional<RateLimit> http_rate_limit(const Result<HttpResponse>& got, bool answered_earlier) {
  if (!got) return rate_limit_of_failure(got.error(), answered_earlier);
  return rate_limit_of_status(got.value().status, got.value().retry_after_seconds);
}

Result<HttpResponse> PacedHttpClient::get(const std::string& url, const LookupDeadline& deadline) {
  return get_if_changed(url, {}, deadline);
}

Result<HttpResponse> PacedHttpClient::get_if_changed(const std::string& url,
                                                     const HttpValidators& validators,
                                                     const LookupDeadline& deadline) {
  const auto exchange = [&] {
    // Without validators a plain get() will do; requests made through get() above come this way
    // too.
    return validators.etag.empty() && validators.last_modified.empty()
               ? client_.get(url, deadline)
               : client_.get_if_changed(url, validators, deadline);
  };
  const auto server = rdap_server_of(url);
  // The client refuses what is not a URL, at once and without a server.
  if (!server) return exchange();
  return ask_in_turn<HttpResponse>(&turns_, *server, deadline, exchange, http_rate_limit);
}

}  // namespace regscope
