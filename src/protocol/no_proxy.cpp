/*
 * Parses a no-proxy list into three kinds of entry, a wildcard, names and address ranges, and
 * tests hosts against them. Parsing and matching normalise text through the same helpers, so
 * brackets, outer dots, letter case and IPv4-mapped spellings cannot make equal hosts differ. A
 * host that parses as an address is compared with the ranges only, any other with the names only.
 */
#include "protocol/no_proxy.hpp"

#include <algorithm>
#include <cstring>
#include <optional>

#include "query/number_range.hpp"
#include "text/ascii.hpp"

namespace regscope {
namespace {

std::string_view without_brackets(std::string_view text) {
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

// An IPv4-mapped IPv6 address ("::ffff:192.0.2.1") as the IPv4 address it
// holds, so that either spelling meets the other; a range of them as the
// IPv4 range within, when its prefix reaches past the mapping.
NumberRange unmapped(const NumberRange& range) {
  static constexpr uint8_t MAPPED_PREFIX[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  constexpr int MAPPED_BITS = 96;
  // A range with no prefix length counts as 0 here and stays IPv6, as does one shorter than /96,
  // which holds more than mapped addresses.
  if (range.kind != NumberKind::Ipv6 || std::memcmp(range.first.data(), MAPPED_PREFIX, 12) != 0 ||
      range.prefix_length().value_or(0) < MAPPED_BITS) {
    return range;
  }
  // The IPv4 address sits in the last four bytes either way.
  NumberRange v4 = range;
  v4.kind = NumberKind::Ipv4;
  std::fill_n(v4.first.begin(), 12, uint8_t{0});
  std::fill_n(v4.last.begin(), 12, uint8_t{0});
  return v4;
}

std::string_view trimmed_dots(std::string_view name) {
  while (!name.empty() && name.front() == '.') name.remove_prefix(1);
  while (!name.empty() && name.back() == '.') name.remove_suffix(1);
  return name;
}

}  // namespace

NoProxyList NoProxyList::parse(std::string_view text) {
  NoProxyList list;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find_first_of(", \t", start), text.size());
    const std::string_view entry = text.substr(start, end - start);
    // Steps over one separator, so ", " leaves an empty entry that the next line skips. After the
    // last entry this is one past the size, which ends the loop.
    start = end + 1;
    if (entry.empty()) continue;
    if (entry == "*") {
      list.everything_ = true;
      continue;
    }
    const size_t slash = entry.find('/');
    const std::string_view address = without_brackets(entry.substr(0, slash));
    if (parse_address(address)) {
      const std::string length =
          slash == std::string_view::npos ? "" : "/" + std::string(entry.substr(slash + 1));
      if (auto range = parse_address_range(std::string(address) + length)) {
        list.ranges_.push_back(unmapped(*range));
      }
      continue;
    }
    const std::string_view name = trimmed_dots(entry);
    if (!name.empty() && slash == std::string_view::npos) list.names_.push_back(ascii_lower(name));
  }
  return list;
}

bool NoProxyList::covers(std::string_view host) const {
  if (everything_) return true;
  if (auto parsed = parse_address(without_brackets(host))) {
    const NumberRange address = unmapped(*parsed);
    return std::any_of(ranges_.begin(), ranges_.end(),
                       [&](const NumberRange& range) { return range.contains(address); });
  }
  const std::string name = ascii_lower(trimmed_dots(host));
  // A host of nothing but dots, or an empty one, is covered by "*" alone.
  if (name.empty()) return false;
  return std::any_of(names_.begin(), names_.end(), [&](const std::string& entry) {
    // A longer name must end in the entry with a dot just before it. For the entry "example",
    // "whois.example" has its dot at index 5 and matches; "badexample" has a "d" at index 2 and
    // does not.
    return name == entry || (name.size() > entry.size() &&
                             name.compare(name.size() - entry.size(), entry.size(), entry) == 0 &&
                             name[name.size() - entry.size() - 1] == '.');
  });
}

}  // namespace regscope
