// The memory file may be damaged or planted, and IANA's answers come from
// the network: reading either never breaks a run, and what is read back is
// written out again unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "whois/referral_scope.hpp"
#include "whois/server_memory.hpp"

using namespace regscope;

namespace {

bool one_line_of_text(const std::string& text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  // Any time at all: the entries that are fresh then are written out.
  const SystemTime now = SystemTime(std::chrono::seconds(1797415320));
  const std::string written = ServerMemory::parse(text).serialize(now);
  if (written.size() > MAX_MEMORY_BYTES) std::abort();
  if (ServerMemory::parse(written).serialize(now) != written) std::abort();

  if (const auto range = iana_range(text)) {
    if (range->last < range->first || !one_line_of_text(range->describe())) std::abort();
    if (range_from_text(to_text(*range)) != range) std::abort();
  }
  if (const auto scope = query_scope(text)) {
    if (scope->tld && !one_line_of_text(*scope->tld)) std::abort();
  }
  return 0;
}
