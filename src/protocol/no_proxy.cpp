#include "protocol/no_proxy.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "text/ascii.hpp"

namespace regscope {
namespace {

struct Address {
  int family = 0;
  uint8_t bytes[16] = {};
  unsigned bits = 0;
};

std::string_view without_brackets(std::string_view text) {
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

std::optional<Address> ip_address(std::string_view text) {
  // inet_pton would stop at a NUL and take what came before it.
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  const std::string literal(without_brackets(text));
  Address address;
  if (inet_pton(AF_INET, literal.c_str(), address.bytes) == 1) {
    address.family = AF_INET;
    address.bits = 32;
    return address;
  }
  if (inet_pton(AF_INET6, literal.c_str(), address.bytes) == 1) {
    address.family = AF_INET6;
    address.bits = 128;
    return address;
  }
  return std::nullopt;
}

// An IPv4-mapped IPv6 address ("::ffff:192.0.2.1") as the IPv4 address it
// holds, so that either spelling meets the other.
Address unmapped(Address address) {
  static constexpr uint8_t MAPPED_PREFIX[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  if (address.family != AF_INET6 || std::memcmp(address.bytes, MAPPED_PREFIX, 12) != 0) {
    return address;
  }
  Address v4;
  v4.family = AF_INET;
  v4.bits = 32;
  std::memcpy(v4.bytes, address.bytes + 12, 4);
  return v4;
}

std::optional<unsigned> prefix_length(std::string_view text, unsigned most) {
  const auto value = parse_decimal(text, 3, most);
  if (!value) return std::nullopt;
  return static_cast<unsigned>(*value);
}

bool prefix_matches(const uint8_t* a, const uint8_t* b, unsigned bits) {
  const unsigned whole = bits / 8;
  if (std::memcmp(a, b, whole) != 0) return false;
  const unsigned rest = bits % 8;
  if (rest == 0) return true;
  const auto mask = static_cast<uint8_t>(0xff << (8 - rest));
  return (a[whole] & mask) == (b[whole] & mask);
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
    start = end + 1;
    if (entry.empty()) continue;
    if (entry == "*") {
      list.everything_ = true;
      continue;
    }
    const size_t slash = entry.find('/');
    if (auto address = ip_address(entry.substr(0, slash))) {
      Range range{address->family, {}, address->bits};
      std::memcpy(range.bytes, address->bytes, sizeof range.bytes);
      if (slash != std::string_view::npos) {
        const auto prefix = prefix_length(entry.substr(slash + 1), address->bits);
        if (!prefix) continue;
        range.prefix = *prefix;
      }
      const Address plain = unmapped(*address);
      // A mapped address covers its IPv4 address, and a range of them the
      // IPv4 range within, when the prefix reaches past the mapping.
      if (plain.family != address->family) {
        if (range.prefix < 96) {
          list.ranges_.push_back(range);
          continue;
        }
        range.family = AF_INET;
        range.prefix -= 96;
        std::memset(range.bytes, 0, sizeof range.bytes);
        std::memcpy(range.bytes, plain.bytes, 4);
      }
      list.ranges_.push_back(range);
      continue;
    }
    const std::string_view name = trimmed_dots(entry);
    if (!name.empty() && slash == std::string_view::npos) list.names_.push_back(ascii_lower(name));
  }
  return list;
}

bool NoProxyList::covers(std::string_view host) const {
  if (everything_) return true;
  if (auto parsed = ip_address(host)) {
    const Address address = unmapped(*parsed);
    return std::any_of(ranges_.begin(), ranges_.end(), [&](const Range& range) {
      return range.family == address.family &&
             prefix_matches(range.bytes, address.bytes, range.prefix);
    });
  }
  const std::string name = ascii_lower(trimmed_dots(host));
  if (name.empty()) return false;
  return std::any_of(names_.begin(), names_.end(), [&](const std::string& entry) {
    return name == entry || (name.size() > entry.size() &&
                             name.compare(name.size() - entry.size(), entry.size(), entry) == 0 &&
                             name[name.size() - entry.size() - 1] == '.');
  });
}

}  // namespace regscope
