#include "rdap/bootstrap_cache.hpp"

#include <charconv>

#include "cache/cache_folder.hpp"
#include "protocol/curl_library.hpp"
#include "rdap/rdap_lookup.hpp"
#include "rdap/rdap_url.hpp"
#include "text/ascii.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

constexpr std::string_view FIRST_LINE = "regscope bootstrap 1";
constexpr long HTTP_NOT_MODIFIED = 304;

// A whole decimal number of seconds, or none; values too large for it
// count as the largest.
std::optional<int64_t> parse_seconds(std::string_view text) {
  text = trim(text);
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    text = text.substr(1, text.size() - 2);
  }
  // from_chars would accept a minus sign for a signed type. Checking for digits first refuses
  // "-5", so a result is never negative, which the Age arithmetic relies on.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) return INT64_MAX;
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The Cache-Control directives as (name, value), names lower-cased.
std::vector<std::pair<std::string, std::string_view>> directives(std::string_view header) {
  // The values are views into the text behind `header`, which must outlive the result; the names
  // are copies because they are lower-cased.
  std::vector<std::pair<std::string, std::string_view>> found;
  while (!header.empty()) {
    const size_t comma = header.find(',');
    const std::string_view item = trim(header.substr(0, comma));
    header = comma == std::string_view::npos ? std::string_view() : header.substr(comma + 1);
    if (item.empty()) continue;
    const size_t equals = item.find('=');
    found.emplace_back(
        ascii_lower(trim(item.substr(0, equals))),
        equals == std::string_view::npos ? std::string_view() : trim(item.substr(equals + 1)));
  }
  return found;
}

// An HTTP date as Unix seconds; none when it is not one.
std::optional<int64_t> http_date(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const auto curl = curl_library();
  if (!curl) return std::nullopt;
  const time_t seconds = curl.value()->getdate(text.c_str(), nullptr);
  if (seconds == -1) return std::nullopt;
  return static_cast<int64_t>(seconds);
}

int64_t clamp_lifetime(int64_t seconds) {
  const int64_t most = BOOTSTRAP_MAX_LIFETIME.count();
  return seconds < 0 ? 0 : seconds > most ? most : seconds;
}

// Header values go back on header lines of their own: one line each.
bool one_line(std::string_view value) {
  // The length is given because a plain literal would end at its "\0" and leave that character out
  // of the set.
  return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

}  // namespace

int64_t freshness_lifetime(const HttpCacheHeaders& headers, int64_t now) {
  std::optional<int64_t> max_age;
  for (const auto& [name, value] : directives(headers.cache_control)) {
    // Ends the loop wherever it stands, so "max-age=3600, no-cache" also gives 0. Of several
    // max-age directives the first counts.
    if (name == "no-cache") return 0;
    // A malformed max-age makes the answer stale at once.
    if (name == "max-age" && !max_age) max_age = parse_seconds(value).value_or(0);
  }
  int64_t lifetime = BOOTSTRAP_DEFAULT_LIFETIME.count();
  if (max_age) {
    lifetime = *max_age;
  } else if (!headers.expires.empty()) {
    // An Expires that is not a date means already expired.
    const auto expires = http_date(headers.expires);
    // Taking the server's own Date as the start keeps a wrong local clock out of it: Expires 14:00
    // with Date 13:00 gives 3600 whatever `now` is.
    lifetime = expires ? *expires - http_date(headers.date).value_or(now) : 0;
  }
  // The cap comes before Age is taken off: max-age=31536000 is cut to 604800, and an Age of 600
  // then leaves 604200. Both steps stop at 0, so the result lies between 0 and seven days.
  lifetime = clamp_lifetime(lifetime);
  if (const auto age = parse_seconds(headers.age))
    lifetime = *age >= lifetime ? 0 : lifetime - *age;
  return lifetime;
}

bool may_keep(const HttpCacheHeaders& headers) {
  for (const auto& [name, value] : directives(headers.cache_control)) {
    if (name == "no-store") return false;
  }
  return true;
}

bool is_fresh(const KeptBootstrap& kept, int64_t now) {
  return kept.fresh_until > now && kept.fresh_until - now <= BOOTSTRAP_MAX_LIFETIME.count();
}

std::string kept_file_text(const KeptBootstrap& kept) {
  std::string text(FIRST_LINE);
  text += "\nurl: " + kept.url + "\nanswered-by: " + kept.answered_by +
          "\nfresh-until: " + std::to_string(kept.fresh_until) + "\n";
  if (!kept.etag.empty() && one_line(kept.etag)) text += "etag: " + kept.etag + "\n";
  if (!kept.last_modified.empty() && one_line(kept.last_modified)) {
    text += "last-modified: " + kept.last_modified + "\n";
  }
  return text + "\n" + kept.body;
}

std::optional<KeptBootstrap> read_kept_file(std::string_view text) {
  const size_t end = text.find("\n\n");
  if (end == std::string_view::npos) return std::nullopt;
  KeptBootstrap kept;
  kept.body = std::string(text.substr(end + 2));
  std::string_view head = text.substr(0, end + 1);
  bool first = true;
  bool has_time = false;
  while (!head.empty()) {
    const size_t newline = head.find('\n');
    const std::string_view line = head.substr(0, newline);
    head.remove_prefix(newline + 1);
    if (first) {
      if (line != FIRST_LINE) return std::nullopt;
      first = false;
      continue;
    }
    const size_t colon = line.find(": ");
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view name = line.substr(0, colon);
    const std::string value(line.substr(colon + 2));
    if (name == "url") {
      kept.url = value;
    } else if (name == "answered-by") {
      kept.answered_by = value;
    } else if (name == "fresh-until") {
      const auto seconds = parse_seconds(value);
      if (!seconds) return std::nullopt;
      kept.fresh_until = *seconds;
      has_time = true;
    } else if (name == "etag") {
      kept.etag = value;
    } else if (name == "last-modified") {
      kept.last_modified = value;
    }
  }
  // A copy that does not say who served it cannot be judged: fetched anew.
  if (first || kept.url.empty() || kept.answered_by.empty() || !has_time) return std::nullopt;
  return kept;
}

namespace {

std::string utc_time(int64_t seconds) {
  const time_t time = static_cast<time_t>(seconds);
  tm parts{};
  char text[32] = {};
  // A time too far off for a calendar date is logged as plain seconds.
  if (!gmtime_r(&time, &parts) || !std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &parts)) {
    return std::to_string(seconds);
  }
  return text;
}

// Of two URLs that served the same file, the one whose entries may lead
// less far: a remote one (or one that does not read as a URL), whose
// entries may not point at this machine.
const std::string& stricter_origin(const std::string& first, const std::string& second) {
  const auto parts = parse_url(first);
  const bool first_on_loopback = parts && is_loopback_host(parts->host);
  return first_on_loopback ? second : first;
}

// Keeps the file for the next runs; failing to is no failure of this one.
void keep(const CacheFolder* cache, std::string_view name, const KeptBootstrap& kept) {
  // The URLs go on header lines of their own too.
  if (!one_line(kept.url) || !one_line(kept.answered_by)) return;
  if (cache && kept.body.size() <= MAX_KEPT_BOOTSTRAP_BYTES) {
    (void)cache->write(name, kept_file_text(kept));
  }
}

}  // namespace

Result<BootstrapRegistry> load_bootstrap(HttpClient& client, const std::string& url,
                                         std::string_view name, const CacheFolder* cache,
                                         const VerboseLog& log, int64_t now,
                                         const LookupDeadline& deadline) {
  std::optional<KeptBootstrap> kept;
  std::optional<std::vector<BootstrapService>> kept_services;
  if (cache) {
    if (auto text = cache->read(name, MAX_KEPT_BOOTSTRAP_BYTES + 4096))
      kept = read_kept_file(*text);
    // Another mirror's copy is no copy of this one; a body that no longer
    // reads is fetched anew.
    if (kept && kept->url == url) {
      if (auto services = parse_bootstrap(kept->body)) kept_services = std::move(services).value();
    }
    if (!kept_services) kept.reset();
  }
  if (kept && is_fresh(*kept, now)) {
    log.line("Bootstrap registry from the cache: " + url + " (fresh until " +
             utc_time(kept->fresh_until) + ")");
    return BootstrapRegistry{std::move(*kept_services), kept->answered_by};
  }

  HttpValidators validators;
  if (kept) validators = {kept->etag, kept->last_modified};
  auto answer = fetch(client, url, log, deadline, validators);
  if (!answer) return answer.error();
  FetchedAnswer& fetched = answer.value();
  if (fetched.status == HTTP_NOT_MODIFIED && kept) {
    // The copy's entries came from where it was fetched, and the 304 from
    // wherever the redirects led this time: judged as the stricter.
    kept->answered_by = stricter_origin(kept->answered_by, fetched.url);
    kept->fresh_until = now + freshness_lifetime(fetched.cache, now);
    if (!fetched.cache.etag.empty()) kept->etag = fetched.cache.etag;
    if (!fetched.cache.last_modified.empty()) kept->last_modified = fetched.cache.last_modified;
    log.line("Bootstrap registry unchanged: the cached copy is kept");
    if (may_keep(fetched.cache)) keep(cache, name, *kept);
    return BootstrapRegistry{std::move(*kept_services), kept->answered_by};
  }
  if (fetched.status < 200 || fetched.status >= 300) return status_failure(fetched);
  auto services = parse_bootstrap(fetched.body);
  if (!services) {
    if (services.error().kind == ErrorKind::Local) return services.error();
    return Error{std::string(INVALID_BOOTSTRAP) + fetched.url, services.error().cause,
                 ErrorKind::InvalidAnswer};
  }
  if (may_keep(fetched.cache)) {
    keep(cache, name,
         {url, fetched.url, now + freshness_lifetime(fetched.cache, now), fetched.cache.etag,
          fetched.cache.last_modified, std::move(fetched.body)});
  }
  return BootstrapRegistry{std::move(services).value(), std::move(fetched.url)};
}

}  // namespace regscope
