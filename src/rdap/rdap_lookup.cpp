/*
 * Looks up a domain, address or other object over RDAP. A query is classified, its service taken
 * from the user's setting or from a bootstrap registry, and its record fetched and parsed; a
 * related link in that answer may lead to one further record. Requests go through fetch(), which
 * follows redirects under one deadline, and failures become errors whose kind tells a missing
 * record, a rate limit, a timeout and a bad answer apart. A failure before the first record ends
 * the lookup, while one after it is kept beside the answer.
 */
#include "rdap/rdap_lookup.hpp"

#include <algorithm>
#include <chrono>

#include "json/bounded_json.hpp"
#include "json/json_members.hpp"
#include "rdap/bootstrap.hpp"
#include "rdap/bootstrap_cache.hpp"
#include "rdap/bootstrap_memory.hpp"
#include "rdap/rdap_answer.hpp"
#include "rdap/rdap_query.hpp"
#include "rdap/rdap_url.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

// An error body's words are quoted in a one-line message: no more than this.
constexpr size_t MAX_SERVER_WORDS_BYTES = 300;

constexpr long HTTP_NOT_FOUND = 404;
constexpr long HTTP_TOO_MANY_REQUESTS = 429;

bool is_success(long status) {
  return status >= 200 && status < 300;
}

// A redirect status without a location leads nowhere, so it counts as a final answer, which
// fetch_record() then reports as a failed status. So does 304, which is the reply to a request
// with validators and not a redirect to follow.
bool is_redirect(const HttpResponse& response) {
  const long status = response.status;
  return (status == 301 || status == 302 || status == 303 || status == 307 || status == 308) &&
         !response.location.empty();
}

// Without a cause of its own the error repeats the reason there, without the URL, so the cause is
// not left empty when a reason is given.
Error request_failed(const std::string& url, std::string reason, std::string cause = {},
                     ErrorKind kind = ErrorKind::InvalidAnswer) {
  return Error{"Request to " + url + " failed: " + reason, cause.empty() ? reason : cause, kind};
}

// The cause of a failure that an HTTP status says.
std::string status_cause(const FetchedAnswer& answer) {
  return "HTTP status " + std::to_string(answer.status) + " from " + answer.url;
}

// The bootstrap file for the query, or why it cannot be asked for.
Result<std::string> bootstrap_url(const RdapQuery& query, const RdapSettings& settings) {
  // A path joined to a base that has a query or a fragment would land inside that part, so such a
  // base is refused before anything is joined.
  if (!is_base_url(settings.bootstrap_base)) {
    return Error{std::string(NOT_A_BASE) + settings.bootstrap_base, "a query or a fragment"};
  }
  const std::string url = join_url(settings.bootstrap_base, bootstrap_file(query.kind));
  if (!is_permitted_url(url)) {
    return Error{std::string(NOT_HTTPS) + url, "neither https nor loopback"};
  }
  return url;
}

// The service that a bootstrap file names for the query, if any.
std::optional<std::string> chosen_service(const BootstrapRegistry& registry,
                                          const RdapQuery& query) {
  // Takes the first https service that may be followed from the registry's URL, else the first
  // other one that may. Of an http service followed by two https ones, the first https one is
  // chosen.
  const auto urls = find_service(registry.services, query);
  const std::string* chosen = nullptr;
  for (const auto& candidate : urls) {
    if (!may_follow(registry.url, candidate) || !is_base_url(candidate)) continue;
    if (!chosen ||
        (parse_url(candidate)->scheme == "https" && parse_url(*chosen)->scheme != "https")) {
      chosen = &candidate;
    }
  }
  if (!chosen) return std::nullopt;
  // Copied out, because the pointer leads into the local list of URLs.
  return *chosen;
}

// The service that the bootstrap registry names for the query, if any.
Result<std::optional<std::string>> bootstrap_service(const RdapQuery& query,
                                                     const RdapSettings& settings,
                                                     HttpClient& client, const VerboseLog& log,
                                                     const LookupDeadline& deadline) {
  auto url = bootstrap_url(query, settings);
  if (!url) return url.error();
  // Shared by both ways below: called directly when the run keeps no memory of bootstrap files,
  // else handed to the memory to call.
  const auto load = [&] {
    return load_bootstrap(
        client, url.value(), bootstrap_file(query.kind), settings.cache, log,
        static_cast<int64_t>(std::chrono::system_clock::to_time_t(settings.wall_clock())),
        deadline);
  };
  if (!settings.bootstrap_memory) {
    auto registry = load();
    if (!registry) return registry.error();
    return chosen_service(registry.value(), query);
  }
  // Asked before get(), which may load the file: afterwards, a file read just now could not be
  // told from one read earlier.
  if (settings.bootstrap_memory->known(url.value())) {
    log.line("Bootstrap registry as read earlier in this run: " + url.value());
  }
  auto registry = settings.bootstrap_memory->get(url.value(), load);
  if (!registry) return registry.error();
  return chosen_service(*registry.value(), query);
}

// Names the whole bound of the deadline, not the time that this one request took, since bootstrap,
// redirects and records all draw on it.
Error out_of_time(const std::string& url, const LookupDeadline& deadline) {
  const std::string within = "within " + duration_text(deadline.bound());
  return request_failed(url, "the RDAP lookup gave no complete answer " + within,
                        "no complete answer " + within, ErrorKind::TimedOut);
}

// " (WORDS)" when the body has any to quote.
std::string quoted_words(std::string_view body) {
  const std::string words = server_error_words(body);
  return words.empty() ? words : " (" + words + ")";
}

// The base URL of the service for the query: the user's, or the one the
// bootstrap registry names.
Result<std::string> service_base(const RdapQuery& query, const RdapSettings& settings,
                                 HttpClient& client, const VerboseLog& log,
                                 const LookupDeadline& deadline) {
  // A server set by the user replaces the bootstrap registry altogether. It passes the same two
  // checks as the bootstrap base, before any request is made.
  if (settings.server) {
    if (!is_base_url(*settings.server)) {
      return Error{std::string(NOT_A_BASE) + *settings.server, "a query or a fragment"};
    }
    if (!is_permitted_url(*settings.server)) {
      return Error{std::string(NOT_HTTPS) + *settings.server, "neither https nor loopback"};
    }
    return *settings.server;
  }
  auto found = bootstrap_service(query, settings, client, log, deadline);
  // Two outcomes are kept apart: the registry could not be had, which passes its own error on, and
  // it was read but names no usable service, which is a NotFound.
  if (!found) return found.error();
  if (!found.value()) {
    return Error{std::string(NO_SERVICE) + query.object, "the bootstrap registry names no service",
                 ErrorKind::NotFound};
  }
  return *found.value();
}

Result<RdapAnswer> fetch_record(HttpClient& client, const std::string& url, const RdapQuery& query,
                                const VerboseLog& log, const LookupDeadline& deadline) {
  auto answer = fetch(client, url, log, deadline);
  if (!answer) return answer.error();
  const FetchedAnswer& fetched = answer.value();
  // 404 and 429 come before the general check because each has an error kind of its own; other
  // statuses outside 200 to 299 share status_failure().
  if (fetched.status == HTTP_NOT_FOUND) {
    return Error{std::string(NO_RECORD) + query.object + quoted_words(fetched.body),
                 status_cause(fetched), ErrorKind::NotFound};
  }
  if (fetched.status == HTTP_TOO_MANY_REQUESTS) {
    return Error{std::string(RATE_LIMITED) + retry_hint(fetched.retry_after_seconds) +
                     quoted_words(fetched.body),
                 status_cause(fetched), ErrorKind::RateLimited};
  }
  if (!is_success(fetched.status)) return status_failure(fetched);
  // Read under fetched.url, where any redirects ended, so the registry is told from the server
  // that really answered.
  auto read =
      read_rdap_answer(fetched.body, fetched.url, query.object_class, readable_after(fetched.body));
  if (!read) {
    // A Local error is about this machine and not about the answer, so it must not be reworded as
    // an invalid answer from the server.
    if (read.error().kind == ErrorKind::Local) return read.error();
    return Error{std::string(INVALID_ANSWER) + fetched.url + quoted_words(fetched.body),
                 read.error().cause, ErrorKind::InvalidAnswer};
  }
  return read;
}

}  // namespace

// Taken once at the start of a lookup and then passed down, so that its steps share one budget
// inside the caller's own deadline.
LookupDeadline rdap_deadline(const RdapSettings& settings, const LookupDeadline& outer) {
  return outer.within(settings.budget);
}

// The server's words go into the message alone; the cause keeps to the status and the URL.
Error status_failure(const FetchedAnswer& answer) {
  const std::string status = "HTTP status " + std::to_string(answer.status);
  return request_failed(answer.url, status + quoted_words(answer.body), status_cause(answer));
}

std::string server_error_words(std::string_view body) {
  // The body of a failure is as hostile as any answer: parsed within the
  // same bounds.
  auto parsed = parse_bounded_json(body);
  // A body that is not JSON, such as an HTML page, gives no words, and the messages then simply
  // leave out the quoted part.
  if (!parsed) return {};
  const JsonValue answer = parsed.value().root();
  // The pieces are views and not copies, so `parsed` has to live until the words are put together.
  std::vector<std::string_view> pieces{string_member(answer, "title")};
  for (const std::string_view line : strings_of(array_member(answer, "description"))) {
    pieces.push_back(line);
  }
  // One line, whatever the server put in it: controls (ESC among them)
  // become blanks, and runs of blanks one.
  std::string words;
  for (const std::string_view piece : pieces) {
    // A title "Not Found" with the description lines "" and "No<tab>match" becomes "Not Found: No
    // match": the empty line is skipped and adds no separator.
    if (trim(piece).empty()) continue;
    if (!words.empty()) words += ": ";
    bool blank = false;
    for (const char c : trim(piece)) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte == 0x7f || c == ' ') {
        blank = true;
        continue;
      }
      // A blank is written only once a visible character follows it, which makes a run of blanks
      // one and drops those at the end. After ": " none is added, since the words already end in a
      // blank.
      if (blank && !words.empty() && words.back() != ' ') words += ' ';
      blank = false;
      words += c;
    }
  }
  // The size check also makes words[cut] a valid index. If a three-byte character takes up bytes
  // 299 to 301, the cut moves from 300 back to 299 and the whole character goes.
  if (words.size() > MAX_SERVER_WORDS_BYTES) {
    size_t cut = MAX_SERVER_WORDS_BYTES;
    // Never in the middle of a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(words[cut]) & 0xc0) == 0x80) --cut;
    words.resize(cut);
    words += "...";
  }
  return words;
}

// Begins with a blank so that it can be appended to a message as it is. No value, or a negative
// one, gives nothing; 0 gives " (in 0 seconds)" and 1 gives " (in 1 second)".
std::string retry_hint(const std::optional<long long>& retry_after_seconds) {
  if (!retry_after_seconds || *retry_after_seconds < 0) return {};
  const long long seconds = *retry_after_seconds;
  return " (in " + std::to_string(seconds) + (seconds == 1 ? " second)" : " seconds)");
}

// Returns the first answer that is not a redirect, whatever its status: judging 404, 429 and the
// rest is left to the caller. The validators are sent at each hop, as the one that will answer is
// not known beforehand.
Result<FetchedAnswer> fetch(HttpClient& client, const std::string& url, const VerboseLog& log,
                            const LookupDeadline& deadline, const HttpValidators& validators) {
  std::string current = url;
  // Counts the redirects followed so far. The limit is checked after an answer, so a limit of N
  // allows N + 1 requests, and the last of them may still bring the final answer.
  for (size_t redirects = 0;; ++redirects) {
    // Slow answers and redirects all draw on the one budget of the lookup.
    if (deadline.left() <= std::chrono::milliseconds::zero()) return out_of_time(current, deadline);
    log.line("Requesting: " + current);
    auto response = validators.etag.empty() && validators.last_modified.empty()
                        ? client.get(current, deadline)
                        : client.get_if_changed(current, validators, deadline);
    if (!response) {
      // The client says where the time went (the name, the connection);
      // the message says that the lookup ran out of it.
      if (deadline.passed() || response.error().kind == ErrorKind::TimedOut) {
        Error failure = out_of_time(current, deadline);
        if (response.error().kind == ErrorKind::TimedOut) failure.cause = response.error().cause;
        return failure;
      }
      // A proxy's failure names the hop that failed: the URL is not it.
      if (is_proxy_failure(response.error().kind)) return response.error();
      return request_failed(current, response.error().message, response.error().cause,
                            response.error().kind);
    }
    HttpResponse& got = response.value();
    log.line("HTTP status: " + std::to_string(got.status));
    if (!is_redirect(got)) {
      // Carries the URL of the last hop, not the one asked for, because links and messages are
      // judged by where the answer came from.
      return FetchedAnswer{got.status, std::move(got.body), current, std::move(got.cache),
                           got.retry_after_seconds};
    }
    if (redirects == MAX_REDIRECTS_FOLLOWED) {
      // Names the URL first asked for, since the chain as a whole failed and not its last hop.
      return request_failed(url,
                            "more than " + std::to_string(MAX_REDIRECTS_FOLLOWED) + " redirects");
    }
    // Judged against the hop that sent the redirect, so each step of a chain is checked before it
    // is requested.
    if (!may_follow(current, got.location)) {
      return request_failed(current, "redirected to " + got.location + ", which is not https");
    }
    current = got.location;
  }
}

// Tells without any request which URL the lookup would turn to first. What keeps it from knowing,
// such as a query that cannot be classified or a refused bootstrap base, gives none instead of an
// error.
std::optional<std::string> known_rdap_service(const ParsedQuery& parsed,
                                              const RdapSettings& settings) {
  if (settings.server) return settings.server;
  auto classified = classify_rdap_query(parsed, settings.type);
  if (!classified || !settings.bootstrap_memory) return std::nullopt;
  auto url = bootstrap_url(classified.value(), settings);
  if (!url) return std::nullopt;
  const auto registry = settings.bootstrap_memory->known(url.value());
  // The bootstrap file has not been read yet, so the lookup would ask for that file before any
  // service.
  if (!registry) return url.value();
  return chosen_service(*registry, classified.value());
}

Result<std::optional<std::string>> find_rdap_service(const ParsedQuery& query,
                                                     const RdapSettings& settings,
                                                     HttpClient& client, const VerboseLog& log,
                                                     const LookupDeadline& deadline) {
  // Goes to the bootstrap registry even when settings.server is set. An empty result means that
  // the registry names no usable service, which is no error here, unlike in service_base().
  return bootstrap_service(classify_rdap_query(query), settings, client, log,
                           rdap_deadline(settings, deadline));
}

Result<Lookup> rdap_lookup(const ParsedQuery& parsed, const RdapSettings& settings,
                           HttpClient& client, const VerboseLog& log, const LookupDeadline& outer) {
  // One deadline for the bootstrap file, the registry's record and the registrar's: time spent on
  // one is gone for the next.
  const LookupDeadline deadline = rdap_deadline(settings, outer);
  auto classified = classify_rdap_query(parsed, settings.type);
  if (!classified) return classified.error();
  const RdapQuery& query = classified.value();
  auto base = service_base(query, settings, client, log, deadline);
  if (!base) return base.error();
  auto registry = fetch_record(client, join_url(base.value(), query.path), query, log, deadline);
  if (!registry) return registry.error();

  Lookup lookup;
  // The URL and the links are copied before the answer is moved into the lookup below; read
  // afterwards, they would come from a moved-from object.
  const std::string registry_url = registry.value().url;
  const std::vector<std::string> links = registry.value().related_links;
  lookup.answers.push_back({AnswerRole::Registry, std::move(registry).value()});
  // Only the first link that may be followed: one further request at most.
  for (const auto& link : links) {
    // A link back to the answer just read would fetch the same record again, so it is passed over
    // and the next link is tried.
    if (link == registry_url || !may_follow(registry_url, link)) continue;
    auto registrar = fetch_record(client, link, query, log, deadline);
    if (registrar) {
      lookup.answers.push_back({AnswerRole::Registrar, std::move(registrar).value()});
    } else {
      // The registry's answer still stands without the registrar's, so this failure is recorded
      // beside it and the lookup succeeds.
      lookup.failures.push_back({PartialFailure::Kind::RegistrarLeftOut, link, registrar.error()});
    }
    // Reached whether the request worked or not: a failed link is not made up for by trying the
    // next one.
    break;
  }
  return lookup;
}

}  // namespace regscope
