#include "rdap/curl_http_client.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "json/bounded_json.hpp"
#include "protocol/curl_library.hpp"
#include "protocol/curl_proxy.hpp"
#include "rdap/rdap_url.hpp"
#include "text/deadline.hpp"
#include "text/text_buffer.hpp"

namespace regscope {
namespace {

constexpr const char* ACCEPT_HEADER = "Accept: application/rdap+json";
constexpr long MAX_REDIRECTS = 5;
constexpr long HTTP_READ_BYTES = 512 * 1024;

struct Sink {
  const CurlLibrary& curl;
  CURL* easy;
  std::string body{};
  bool sized = false;
  bool overflowed = false;
};

// Enforces the cap on every answer, whether or not the server announced
// its length: returning short makes curl abort the transfer. An announced
// length is room made once, with the little more that the JSON parser
// reads past the end, instead of a body copied as it grows.
size_t write_body(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t bytes = size * count;
  if (sink->body.size() + bytes > MAX_HTTP_BODY_BYTES) {
    sink->overflowed = true;
    return 0;
  }
  if (!sink->sized) {
    sink->sized = true;
    curl_off_t length = -1;
    if (sink->curl.easy_getinfo(sink->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) ==
            CURLE_OK &&
        length > 0 && static_cast<size_t>(length) <= MAX_HTTP_BODY_BYTES) {
      reserve_text(sink->body, static_cast<size_t>(length) + JSON_READ_PADDING);
    }
  }
  sink->body.append(data, bytes);
  return bytes;
}

// Aborts the transfer once the run is stopped.
int check_stop(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const StopSignal*>(user)->stopped() ? 1 : 0;
}

// The value of a header of the last response, or empty when it sent none.
std::string header_value(const CurlLibrary& curl, CURL* easy, const char* name) {
  curl_header* header = nullptr;
  if (curl.easy_header(easy, name, 0, CURLH_HEADER, -1, &header) != CURLHE_OK || !header) return {};
  return header->value ? header->value : "";
}

// Request headers with no line break in them: a validator is a server's
// text, and it goes back on a header line of its own.
bool fits_on_a_line(const std::string& value) {
  return value.find_first_of("\r\n") == std::string::npos && value.find('\0') == std::string::npos;
}

// "192.0.2.7:443" of the last connection attempt, or the URL's host and
// port when curl does not say (it names no address for a connection it
// could not make).
std::string attempted_address(const CurlLibrary& curl, CURL* easy, const UrlParts& url) {
  char* ip = nullptr;
  long port = 0;
  curl.easy_getinfo(easy, CURLINFO_PRIMARY_IP, &ip);
  curl.easy_getinfo(easy, CURLINFO_PRIMARY_PORT, &port);
  const std::string address = ip && *ip ? std::string(ip) : url.host;
  const std::string shown = address.find(':') != std::string::npos ? "[" + address + "]" : address;
  const std::string port_text = port > 0 ? std::to_string(port) : url.port;
  return port_text.empty() ? shown : shown + ":" + port_text;
}

// What a failed transfer means to a user, and what kind of failure it is.
// The message is curl's own reason.
Error transfer_failure(const CurlLibrary& curl, CURL* easy, CURLcode code,
                       const std::string& reason, const UrlParts& url,
                       const LookupDeadline& deadline, std::chrono::milliseconds connect_limit,
                       std::chrono::milliseconds total) {
  const std::string& host = url.host;
  long os_error = 0;
  curl.easy_getinfo(easy, CURLINFO_OS_ERRNO, &os_error);
  curl_off_t resolved = 0;
  curl_off_t connected = 0;
  curl.easy_getinfo(easy, CURLINFO_NAMELOOKUP_TIME_T, &resolved);
  curl.easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connected);
  char* ip = nullptr;
  curl.easy_getinfo(easy, CURLINFO_PRIMARY_IP, &ip);
  const bool has_address = resolved > 0 || (ip && *ip);
  const std::string where = attempted_address(curl, easy, url);
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
      return Error{reason, "no address for " + host + " (name not known)", ErrorKind::Unreachable};
    case CURLE_COULDNT_CONNECT:
      if (os_error == ECONNREFUSED) {
        return Error{reason, "connection refused by " + where, ErrorKind::Refused};
      }
      return Error{
          reason,
          "cannot connect to " + where +
              (os_error ? " (" + std::string(std::strerror(static_cast<int>(os_error))) + ")" : ""),
          ErrorKind::Unreachable};
    case CURLE_OPERATION_TIMEDOUT: {
      // Either the lookup's time ran out, or, before it, the connect limit:
      // then the host cannot be reached. Told by the limits curl was given,
      // not by the clock: curl may give up a moment early.
      const bool connect_limit_first = connected == 0 && connect_limit < total;
      const ErrorKind kind = connect_limit_first ? ErrorKind::Unreachable : ErrorKind::TimedOut;
      const std::string within =
          "within " + duration_text(connect_limit_first ? HTTP_CONNECT_TIMEOUT : deadline.bound());
      if (!has_address) {
        return Error{reason, "no address for " + host + " (no answer " + within + ")", kind};
      }
      if (connected == 0) return Error{reason, "no answer " + within, kind};
      return Error{reason, "no complete answer " + within, ErrorKind::TimedOut};
    }
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
      if (os_error == ECONNRESET) {
        return Error{reason, "connection reset by " + where, ErrorKind::Unreachable};
      }
      return Error{reason, reason, ErrorKind::Unreachable};
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return Error{reason, "TLS with " + where + ": " + reason, ErrorKind::InvalidAnswer};
    default:
      return Error{reason, reason, ErrorKind::Local};
  }
}

}  // namespace

struct CurlHttpClient::Handles {
  // Null, with the reason in `unavailable`, when libcurl cannot be had.
  const CurlLibrary* curl = nullptr;
  Error unavailable;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
};

CurlHttpClient::CurlHttpClient(std::string user_agent, ProxyRoute route, const StopSignal* stop)
    : handles_(std::make_unique<Handles>()),
      user_agent_(std::move(user_agent)),
      route_(std::move(route)),
      stop_(stop) {
  auto library = curl_library();
  if (!library) {
    handles_->unavailable = library.error();
    return;
  }
  const CurlLibrary& curl = *library.value();
  handles_->curl = &curl;
  handles_->easy = curl.easy_init();
  handles_->headers = curl.slist_append(nullptr, ACCEPT_HEADER);
}

CurlHttpClient::~CurlHttpClient() {
  if (!handles_->curl) return;
  if (handles_->easy) handles_->curl->easy_cleanup(handles_->easy);
  handles_->curl->slist_free_all(handles_->headers);
}

Result<HttpResponse> CurlHttpClient::get(const std::string& url, const LookupDeadline& deadline) {
  return get_if_changed(url, {}, deadline);
}

Result<HttpResponse> CurlHttpClient::get_if_changed(const std::string& url,
                                                    const HttpValidators& validators,
                                                    const LookupDeadline& deadline) {
  if (!handles_->curl) return handles_->unavailable;
  const CurlLibrary& curl = *handles_->curl;
  CURL* easy = handles_->easy;
  if (!easy || !handles_->headers) return Error{"cannot start libcurl", "curl_easy_init failed"};
  const auto parts = parse_url(url);
  if (!parts || !is_permitted_url(url)) return Error{"not an https URL", url};
  // Exactly the one scheme this URL may use; plain http only to loopback.
  const char* protocols = parts->scheme == "http" ? "http" : "https";

  Sink sink{curl, easy};
  char reason[CURL_ERROR_SIZE] = {};
  curl.easy_reset(easy);
  curl.easy_setopt(easy, CURLOPT_URL, url.c_str());
  // Sent as built and as logged: curl would drop "/./" and "/../" steps.
  curl.easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
  curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, protocols);
  // The lookup follows redirects itself, checking each target; should curl
  // ever follow one, it may go to HTTPS only and not far.
  curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl.easy_setopt(easy, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
  curl.easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl.easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // Zero would mean no limit at all to curl: a request with no time left
  // gets a millisecond.
  const auto total = std::max(deadline.left(), std::chrono::milliseconds(1));
  const auto connect = std::min<std::chrono::milliseconds>(total, HTTP_CONNECT_TIMEOUT);
  curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connect.count()));
  curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(total.count()));
  curl.easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(MAX_HTTP_BODY_BYTES));
  curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // A large answer in reads of this size, not of 16 KiB: a fortieth of the
  // calls into the system and of the body's appends.
  curl.easy_setopt(easy, CURLOPT_BUFFERSIZE, HTTP_READ_BYTES);
  // Name resolution is part of the transfer's time: when that runs out,
  // the resolver's thread is left to finish alone instead of being waited
  // for (a resolver that drops queries would hold us for its own time-outs).
  curl.easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
  // Conditions go on a list of this request's own, after the Accept line.
  std::unique_ptr<curl_slist, decltype(curl.slist_free_all)> conditional(nullptr,
                                                                         curl.slist_free_all);
  curl_slist* headers = handles_->headers;
  const auto add_condition = [&](const char* name, const std::string& value) {
    if (value.empty() || !fits_on_a_line(value)) return;
    if (!conditional) conditional.reset(curl.slist_append(nullptr, ACCEPT_HEADER));
    curl_slist* list =
        conditional ? curl.slist_append(conditional.get(), (name + value).c_str()) : nullptr;
    if (list) headers = list;
  };
  add_condition("If-None-Match: ", validators.etag);
  add_condition("If-Modified-Since: ", validators.last_modified);
  curl.easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl.easy_setopt(easy, CURLOPT_USERAGENT, user_agent_.c_str());
  curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, write_body);
  curl.easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
  curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, reason);
  const ProxyUrl* proxy = route_.proxy_for(parts->host);
  set_proxy_options(curl, easy, proxy);
  if (stop_) {
    curl.easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl.easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, check_stop);
    curl.easy_setopt(easy, CURLOPT_XFERINFODATA, stop_);
  }

  const CURLcode code = curl.easy_perform(easy);
  if (sink.overflowed || code == CURLE_FILESIZE_EXCEEDED) {
    return Error{BODY_TOO_LARGE, BODY_TOO_LARGE + std::string(" from ") + url,
                 ErrorKind::InvalidAnswer};
  }
  if (code != CURLE_OK) {
    const std::string text = reason[0] ? reason : curl.easy_strerror(code);
    if (proxy) {
      const bool bracketed = parts->host.find(':') != std::string::npos;
      const std::string target =
          (bracketed ? "[" + parts->host + "]" : parts->host) + ":" + parts->port;
      if (auto failure = proxy_failure(curl, easy, code, *proxy, target, text)) return *failure;
    }
    return transfer_failure(curl, easy, code, text, *parts, deadline, connect, total);
  }
  HttpResponse response;
  curl.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
  char* location = nullptr;
  if (curl.easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location) {
    response.location = location;
  }
  response.cache = {
      header_value(curl, easy, "ETag"),          header_value(curl, easy, "Last-Modified"),
      header_value(curl, easy, "Cache-Control"), header_value(curl, easy, "Expires"),
      header_value(curl, easy, "Date"),          header_value(curl, easy, "Age")};
  curl_off_t retry_after = 0;
  if (curl.easy_getinfo(easy, CURLINFO_RETRY_AFTER, &retry_after) == CURLE_OK && retry_after > 0) {
    response.retry_after_seconds = static_cast<long long>(retry_after);
  }
  response.body = std::move(sink.body);
  return response;
}

}  // namespace regscope
