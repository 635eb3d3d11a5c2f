/*
 * Works out what a remembered IANA referral may answer for. query_scope reduces a parsed query to
 * a TLD or a range of numbers, and iana_range reads the block that an IANA answer names.
 * within_iana_delegation then bounds that block, so that one answer cannot stand for too many
 * later queries. The functions share no state and report what they cannot use as an empty optional
 * or false.
 */
#include "whois/referral_scope.hpp"

#include <algorithm>

#include "text/ascii.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

constexpr size_t MAX_TLD_BYTES = 63;

// A TLD that can key a remembered referral: a host name's label.
bool is_hostname_label(std::string_view tld) {
  return !tld.empty() && tld.size() <= MAX_TLD_BYTES && is_ascii_letter(tld.front()) &&
         std::all_of(tld.begin(), tld.end(),
                     [](char c) { return is_ascii_letter(c) || is_ascii_digit(c) || c == '-'; });
}

}  // namespace

bool within_iana_delegation(const NumberRange& range) {
  for (const IanaWidestBlock& widest : IANA_WIDEST_BLOCKS) {
    if (widest.kind != range.kind) continue;
    if (range.kind == NumberKind::Asn) {
      // The difference is one less than the count, so "<" admits exactly the bound: 1-4096 gives
      // 4095 and passes, 1-4097 gives 4096 and fails.
      return uint64_t{range.last_number()} - range.first_number() < widest.numbers;
    }
    return NumberRange::prefix(range.kind, range.first, widest.prefix_length).contains(range);
  }
  return false;
}

std::optional<QueryScope> query_scope(const ParsedQuery& query) {
  switch (query.form) {
    case QueryForm::AsNumber:
      // A bare number is not known to be one to IANA.
      if (!query.as_prefix) return std::nullopt;
      return QueryScope{std::nullopt, query.numbers};
    case QueryForm::Address:
    case QueryForm::Prefix:
      return QueryScope{std::nullopt, query.numbers};
    case QueryForm::Domain:
    case QueryForm::ReverseDns:
      if (!is_hostname_label(query.tld)) return std::nullopt;
      return QueryScope{to_lower(query.tld), std::nullopt};
    default:
      return std::nullopt;
  }
}

std::optional<NumberRange> iana_range(std::string_view answer) {
  struct Key {
    std::string_view prefix;
    NumberKind kind;
  };
  constexpr Key KEYS[] = {
      {"inetnum:", NumberKind::Ipv4},
      {"inet6num:", NumberKind::Ipv6},
      {"as-block:", NumberKind::Asn},
  };
  std::optional<NumberRange> found;
  bool decided = false;
  for_each_line(answer, [&](std::string_view raw) {
    // The line walk goes on after a match, so this flag makes the remaining lines count for
    // nothing.
    if (decided) return;
    const std::string_view line = trim(raw);
    for (const Key& key : KEYS) {
      if (!starts_with(line, key.prefix)) continue;
      const std::string_view value = trim(line.substr(key.prefix.size()));
      found = key.kind == NumberKind::Asn ? parse_as_range(value) : parse_address_range(value);
      // The key and the value must agree on the kind: an IPv6 range after "inetnum:" is dropped.
      if (found && found->kind != key.kind) found.reset();
      // Set even when the value could not be read, so a later line cannot stand in for a broken
      // first one.
      decided = true;
      return;
    }
  });
  return found;
}

}  // namespace regscope
