#pragma once

// The bootstrap files kept between runs, so that a lookup costs one HTTPS
// request and not two: a kept copy is used for as long as its server
// allows (Cache-Control max-age or Expires; a day when it says nothing,
// never more than seven), then asked for again with its validators, and a
// 304 answer keeps it for another while.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "log/verbose_log.hpp"
#include "rdap/bootstrap.hpp"
#include "rdap/http_client.hpp"
#include "rdap/rdap_lookup.hpp"
#include "text/result.hpp"

namespace regscope {

class CacheFolder;

inline constexpr std::chrono::seconds BOOTSTRAP_DEFAULT_LIFETIME{std::chrono::hours(24)};
inline constexpr std::chrono::seconds BOOTSTRAP_MAX_LIFETIME{std::chrono::hours(24 * 7)};
// IANA's largest bootstrap file is about 100 KiB; a larger one is not kept.
inline constexpr size_t MAX_KEPT_BOOTSTRAP_BYTES = size_t{8} << 20;

// One kept file: the URL it was asked for and the one that answered (after
// redirects, by which its entries are judged as when they were fetched),
// until when it is fresh (Unix seconds), its validators and its body.
struct KeptBootstrap {
  std::string url;
  std::string answered_by;
  int64_t fresh_until = 0;
  std::string etag;
  std::string last_modified;
  std::string body;

  friend bool operator==(const KeptBootstrap&, const KeptBootstrap&) = default;
};

// How many seconds from `now` an answer with these headers stays fresh:
// max-age (less Age), else Expires against Date (or `now`), else a day;
// none for "no-cache", at most BOOTSTRAP_MAX_LIFETIME.
int64_t freshness_lifetime(const HttpCacheHeaders& headers, int64_t now);

// False when the server asks that its answer not be stored ("no-store").
bool may_keep(const HttpCacheHeaders& headers);

// Whether a kept copy may be used at `now` without asking: fresh, and not
// fresh for longer than any server could have allowed (a clock that went
// back, a file made by hand).
bool is_fresh(const KeptBootstrap& kept, int64_t now);

// The file's text: a few header lines, an empty line, the body.
std::string kept_file_text(const KeptBootstrap& kept);

// Reads that text back; none when it is not one, or does not say which URL
// answered (then the file is fetched anew).
std::optional<KeptBootstrap> read_kept_file(std::string_view text);

// A bootstrap file's services and the URL that finally answered, by which
// the services it names are judged.
struct BootstrapRegistry {
  std::vector<BootstrapService> services;
  std::string url;
};

// The bootstrap file at `url`, kept in `cache` as `name` (no cache: always
// fetched). A fresh kept copy of the same URL is used as it is; a stale one
// is asked for again with its validators, and a 304 renews it; anything
// else is fetched anew and kept when its server allows. A kept file that
// cannot be read or used counts as missing, and a write that fails is
// ignored. A kept copy keeps the URL that served it: it is judged as it
// was when fetched, never as the URL asked for. `now` is in Unix seconds;
// a request waits no longer than the deadline.
Result<BootstrapRegistry> load_bootstrap(HttpClient& client, const std::string& url,
                                         std::string_view name, const CacheFolder* cache,
                                         const VerboseLog& log, int64_t now,
                                         const LookupDeadline& deadline);

}  // namespace regscope
