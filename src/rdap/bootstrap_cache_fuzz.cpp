// A kept bootstrap file holds a server's words (its validators and its
// body) and sits in a folder anyone with the user's rights can write:
// reading it back, and the freshness of any headers.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "rdap/bootstrap_cache.hpp"

using namespace regscope;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (const auto kept = read_kept_file(text)) {
    // What is written again reads back the same, and its header lines stay
    // header lines.
    const auto again = read_kept_file(kept_file_text(*kept));
    if (!again || again->url != kept->url || again->fresh_until != kept->fresh_until ||
        again->body != kept->body) {
      std::abort();
    }
  }
  // Any header text gives a lifetime from none to seven days.
  const size_t cut = text.find('\n');
  const HttpCacheHeaders headers{"", "", text.substr(0, cut), text, text, text};
  const int64_t lifetime = freshness_lifetime(headers, 1797422400);
  if (lifetime < 0 || lifetime > BOOTSTRAP_MAX_LIFETIME.count()) std::abort();
  (void)may_keep(headers);
  return 0;
}
