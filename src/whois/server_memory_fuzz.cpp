// The memory file may be damaged or planted, and IANA's answers come from
// the network: reading either never breaks a run, what is read back is
// written out again unchanged, and no answer makes a memory cover more
// than IANA delegates. The same text as a query has a scope that holds
// what it names.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "query/parsed_query.hpp"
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
  const ServerMemory parsed = ServerMemory::parse(text);
  const std::string written = parsed.serialize(now);
  if (written.size() > MAX_MEMORY_BYTES) std::abort();
  if (ServerMemory::parse(written).serialize(now) != written) std::abort();
  // No block read back covers more than IANA delegates.
  for (const auto& [key, referral] : parsed.referrals()) {
    if (referral.numbers && !within_iana_delegation(*referral.numbers)) std::abort();
  }

  if (const auto range = iana_range(text)) {
    if (range->last < range->first || !one_line_of_text(range->describe())) std::abort();
    if (range_from_text(to_text(*range)) != range) std::abort();
    // Whatever IANA's answer claims, a memory never holds a wider block,
    // nor the whole family of its numbers.
    ServerMemory memory;
    memory.remember(
        RememberedReferral{"192.0.2.43:43", std::nullopt, range, "whois.example.net", 43, now});
    const bool kept = !memory.referrals().empty();
    if (kept != within_iana_delegation(*range)) std::abort();
    const size_t bits = range->kind == NumberKind::Ipv6 ? 128 : 32;
    const size_t offset = range->kind == NumberKind::Ipv6 ? 0 : 12;
    NumberRange family{range->kind, {}, {}};
    for (size_t byte = offset; byte < offset + bits / 8; ++byte) family.last[byte] = 0xFF;
    if (kept && range->contains(family)) std::abort();
  }
  const auto query = parse_query(text);
  if (const auto scope = query ? query_scope(query.value()) : std::nullopt) {
    if (scope->tld && !one_line_of_text(*scope->tld)) std::abort();
    if (scope->numbers && !scope->numbers->contains(*query.value().numbers)) std::abort();
  }
  return 0;
}
