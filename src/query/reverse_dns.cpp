/*
 * Turns a name under in-addr.arpa or ip6.arpa into the address prefix it stands for. The name is
 * lower-cased, matched against the zone table and cut into labels, which are read from last to
 * first because the most significant one stands last. The number of labels gives the prefix
 * length. One unreadable label, or more labels than an address has room for, gives no range at
 * all.
 */
#include "query/reverse_dns.hpp"

#include <cctype>
#include <string>
#include <vector>

#include "text/ascii.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

// The suffix starts with a dot, so the bare "in-addr.arpa" does not match. max_labels times
// bits_per_label is the address length, 4 x 8 = 32 and 32 x 4 = 128, which bounds the prefix
// length.
struct ReverseZone {
  std::string_view suffix;
  NumberKind kind;
  size_t max_labels;
  int bits_per_label;
};

constexpr ReverseZone REVERSE_ZONES[] = {
    {".in-addr.arpa", NumberKind::Ipv4, 4, 8},
    {".ip6.arpa", NumberKind::Ipv6, 32, 4},
};

// Empty labels are kept, so "2..192" gives three parts and the middle one is then refused by
// label_value. The views point into the caller's text.
std::vector<std::string_view> labels_of(std::string_view labels) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t dot = labels.find('.', start);
    parts.push_back(labels.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

// One label's bits: a decimal byte in in-addr.arpa, one hex digit in
// ip6.arpa.
std::optional<uint8_t> label_value(std::string_view label, NumberKind kind) {
  if (kind == NumberKind::Ipv4) {
    const auto value = parse_decimal(label, 3, 255);
    if (!value) return std::nullopt;
    return static_cast<uint8_t>(*value);
  }
  if (label.size() != 1 || !std::isxdigit(static_cast<unsigned char>(label[0])))
    return std::nullopt;
  const char c = label[0];
  // Relies on the name being lower-cased already: 'b' gives 11, but 'B' would give a wrong value.
  return static_cast<uint8_t>(c <= '9' ? c - '0' : c - 'a' + 10);
}

}  // namespace

std::optional<NumberRange> reverse_dns_range(std::string_view name) {
  const std::string lowered =
      to_lower(ends_with(name, ".") ? name.substr(0, name.size() - 1) : name);
  for (const ReverseZone& zone : REVERSE_ZONES) {
    if (!ends_with(lowered, zone.suffix)) continue;
    const std::string_view rest =
        std::string_view(lowered).substr(0, lowered.size() - zone.suffix.size());
    const std::vector<std::string_view> parts = labels_of(rest);
    if (parts.size() > zone.max_labels) return std::nullopt;
    // Most significant part last: read the labels from the end.
    NumberRange::Value address{};
    // An IPv4 address fills bytes 12 to 15 of the value, an IPv6 address starts at byte 0.
    const size_t offset = zone.kind == NumberKind::Ipv4 ? 12 : 0;
    size_t index = 0;
    for (auto part = parts.rbegin(); part != parts.rend(); ++part, ++index) {
      const auto value = label_value(*part, zone.kind);
      if (!value) return std::nullopt;
      if (zone.kind == NumberKind::Ipv4) {
        address[offset + index] = *value;
      } else {
        address[index / 2] |= static_cast<uint8_t>(index % 2 == 0 ? *value << 4 : *value);
      }
    }
    return NumberRange::prefix(zone.kind, address,
                               static_cast<int>(parts.size()) * zone.bits_per_label);
  }
  return std::nullopt;
}

}  // namespace regscope
