// A kept bootstrap file holds a server's words (its validators and its
// body) and sits in a folder anyone with the user's rights can write:
// reading it back, the freshness of any headers, and the judgement of a
// kept copy, which never grows looser than that of the server that sent it.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "cache/cache_folder.hpp"
#include "rdap/bootstrap_cache.hpp"
#include "rdap/rdap_url.hpp"

using namespace regscope;

namespace {

constexpr int64_t NOW = 1797422400;
const std::string ASKED = "http://127.0.0.1:8053/dns.json";

// Redirects the request for the configured file to `target`, which says
// that the kept copy is still current.
class Redirecting : public HttpClient {
 public:
  explicit Redirecting(std::string target) : target_(std::move(target)) {}
  Result<HttpResponse> get(const std::string& url, const LookupDeadline&) override {
    if (url == ASKED) return HttpResponse{302, "", target_};
    return HttpResponse{304, "", ""};
  }

 private:
  std::string target_;
};

const std::string FOLDER = "/tmp/regscope-bootstrap-cache-fuzz-" + std::to_string(::getpid());

const CacheFolder& folder() {
  static const std::optional<CacheFolder> folder = [] {
    auto opened = CacheFolder::open_at(FOLDER);
    // Left as found: the kept file and the folder go when the run ends.
    std::atexit([] {
      ::unlink((FOLDER + "/dns.json").c_str());
      ::rmdir(FOLDER.c_str());
    });
    return opened;
  }();
  if (!folder) std::abort();
  return *folder;
}

bool remote(const std::string& url) {
  const auto parts = parse_url(url);
  return !parts || !is_loopback_host(parts->host);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (auto kept = read_kept_file(text)) {
    // What is written again reads back the same, and its header lines stay
    // header lines.
    const auto again = read_kept_file(kept_file_text(*kept));
    if (!again || again->url != kept->url || again->answered_by != kept->answered_by ||
        again->fresh_until != kept->fresh_until || again->body != kept->body) {
      std::abort();
    }
    // Kept for the URL asked, fresh or stale, renewed through a redirect
    // to loopback or not: a copy that a remote server sent stays judged as
    // that server's.
    kept->url = ASKED;
    if (kept->answered_by.find_first_of("\r\n") == std::string::npos &&
        folder().write("dns.json", kept_file_text(*kept))) {
      const std::string target =
          size % 2 == 0 ? "http://127.0.0.2/dns.json" : "https://mirror.example/dns.json";
      Redirecting client(target);
      const auto loaded = load_bootstrap(client, ASKED, "dns.json", &folder(), VerboseLog(), NOW,
                                         LookupDeadline::after(std::chrono::seconds(1)));
      if (loaded && remote(kept->answered_by) && !remote(loaded.value().url)) std::abort();
    }
  }
  // Any header text gives a lifetime from none to seven days.
  const size_t cut = text.find('\n');
  const HttpCacheHeaders headers{"", "", text.substr(0, cut), text, text, text};
  const int64_t lifetime = freshness_lifetime(headers, NOW);
  if (lifetime < 0 || lifetime > BOOTSTRAP_MAX_LIFETIME.count()) std::abort();
  (void)may_keep(headers);
  return 0;
}
