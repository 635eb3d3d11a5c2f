#include "whois/referral_scope.hpp"

#include <arpa/inet.h>

#include <algorithm>

#include "text/ascii.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

constexpr size_t MAX_TLD_BYTES = 63;
constexpr uint64_t MAX_AS_NUMBER = 0xFFFFFFFFu;

using Value = NumberRange::Value;

int bits_of(NumberKind kind) {
  return kind == NumberKind::Ipv6 ? 128 : 32;
}

// Byte offset of the kind's value inside the 16 bytes.
size_t offset_of(NumberKind kind) {
  return kind == NumberKind::Ipv6 ? 0 : 12;
}

std::optional<uint64_t> decimal(std::string_view text, uint64_t max) {
  return parse_decimal(text, 10, max);
}

Value from_uint32(uint64_t number) {
  Value value{};
  for (int i = 0; i < 4; ++i) value[15 - i] = static_cast<uint8_t>(number >> (8 * i));
  return value;
}

uint64_t to_uint32(const Value& value) {
  uint64_t number = 0;
  for (int i = 12; i < 16; ++i) number = (number << 8) | value[i];
  return number;
}

std::optional<Value> address(NumberKind kind, std::string_view text) {
  const std::string copy(text);
  Value value{};
  const int family = kind == NumberKind::Ipv6 ? AF_INET6 : AF_INET;
  if (inet_pton(family, copy.c_str(), value.data() + offset_of(kind)) != 1) return std::nullopt;
  return value;
}

std::string address_text(NumberKind kind, const Value& value) {
  char text[INET6_ADDRSTRLEN] = {};
  const int family = kind == NumberKind::Ipv6 ? AF_INET6 : AF_INET;
  inet_ntop(family, value.data() + offset_of(kind), text, sizeof text);
  return text;
}

// The value with every bit from `length` on (counted within the kind's
// bits) cleared, or set.
Value with_host_bits(NumberKind kind, Value value, int length, bool set) {
  const int start = static_cast<int>(offset_of(kind)) * 8 + length;
  for (int bit = start; bit < 128; ++bit) {
    const auto mask = static_cast<uint8_t>(0x80u >> (bit % 8));
    if (set) {
      value[bit / 8] |= mask;
    } else {
      value[bit / 8] &= static_cast<uint8_t>(~mask);
    }
  }
  return value;
}

// "A" or "A/LEN".
std::optional<NumberRange> address_or_prefix(NumberKind kind, std::string_view text) {
  const size_t slash = text.find('/');
  const auto value = address(kind, text.substr(0, slash));
  if (!value) return std::nullopt;
  if (slash == std::string_view::npos) return NumberRange{kind, *value, *value};
  const auto length = decimal(text.substr(slash + 1), static_cast<uint64_t>(bits_of(kind)));
  if (!length) return std::nullopt;
  const int bits = static_cast<int>(*length);
  return NumberRange{kind, with_host_bits(kind, *value, bits, false),
                     with_host_bits(kind, *value, bits, true)};
}

// "A - B" (blanks optional) or "A/LEN".
std::optional<NumberRange> address_block(NumberKind kind, std::string_view text) {
  const size_t dash = text.find('-');
  if (dash == std::string_view::npos) return address_or_prefix(kind, trim(text));
  const auto first = address(kind, trim(text.substr(0, dash)));
  const auto last = address(kind, trim(text.substr(dash + 1)));
  if (!first || !last || *last < *first) return std::nullopt;
  return NumberRange{kind, *first, *last};
}

std::optional<uint64_t> as_number(std::string_view text) {
  text = trim(text);
  if (text.size() > 2 && (text[0] == 'A' || text[0] == 'a') && (text[1] == 'S' || text[1] == 's')) {
    text.remove_prefix(2);
  }
  return decimal(text, MAX_AS_NUMBER);
}

// "N-M", "N - M", "ASN-ASM", or a single number.
std::optional<NumberRange> as_block(std::string_view text) {
  const size_t dash = text.find('-');
  const auto first = as_number(text.substr(0, dash));
  const auto last = dash == std::string_view::npos ? first : as_number(text.substr(dash + 1));
  if (!first || !last || *last < *first) return std::nullopt;
  return NumberRange{NumberKind::Asn, from_uint32(*first), from_uint32(*last)};
}

std::optional<std::string> domain_tld(std::string_view query) {
  if (ends_with(query, ".")) query.remove_suffix(1);
  const size_t dot = query.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  for (size_t i = 0; i < query.size(); ++i) {
    const auto byte = static_cast<unsigned char>(query[i]);
    const bool empty_label = query[i] == '.' && (i == 0 || query[i - 1] == '.');
    if (byte <= 0x20 || byte == 0x7F || query[i] == '/' || query[i] == ':' || query[i] == '@' ||
        empty_label) {
      return std::nullopt;
    }
  }
  const std::string_view tld = query.substr(dot + 1);
  const bool hostname_label = std::all_of(tld.begin(), tld.end(), [](char c) {
    return is_ascii_letter(c) || is_ascii_digit(c) || c == '-';
  });
  if (tld.empty() || tld.size() > MAX_TLD_BYTES || !is_ascii_letter(tld.front()) ||
      !hostname_label) {
    return std::nullopt;
  }
  return to_lower(tld);
}

const char* kind_name(NumberKind kind) {
  switch (kind) {
    case NumberKind::Ipv4:
      return "ipv4";
    case NumberKind::Ipv6:
      return "ipv6";
    case NumberKind::Asn:
      return "asn";
  }
  return "";
}

std::string number_text(NumberKind kind, const Value& value) {
  if (kind == NumberKind::Asn) return std::to_string(to_uint32(value));
  return address_text(kind, value);
}

}  // namespace

bool NumberRange::contains(const NumberRange& inner) const {
  return kind == inner.kind && first <= inner.first && inner.last <= last;
}

bool within_iana_delegation(const NumberRange& range) {
  for (const IanaWidestBlock& widest : IANA_WIDEST_BLOCKS) {
    if (widest.kind != range.kind) continue;
    if (range.kind == NumberKind::Asn) {
      return to_uint32(range.last) - to_uint32(range.first) < widest.numbers;
    }
    return with_host_bits(range.kind, range.first, widest.prefix_length, false) ==
           with_host_bits(range.kind, range.last, widest.prefix_length, false);
  }
  return false;
}

std::string NumberRange::describe() const {
  if (kind == NumberKind::Asn) {
    const std::string low = "AS" + std::to_string(to_uint32(first));
    return first == last ? low : low + " - AS" + std::to_string(to_uint32(last));
  }
  for (int length = 0; length <= bits_of(kind); ++length) {
    if (with_host_bits(kind, first, length, false) == first &&
        with_host_bits(kind, first, length, true) == last) {
      return address_text(kind, first) + "/" + std::to_string(length);
    }
  }
  return address_text(kind, first) + " - " + address_text(kind, last);
}

std::optional<QueryScope> query_scope(std::string_view query) {
  if (query.size() > 2 && (query[0] == 'A' || query[0] == 'a') &&
      (query[1] == 'S' || query[1] == 's')) {
    if (const auto number = decimal(query.substr(2), MAX_AS_NUMBER)) {
      const Value value = from_uint32(*number);
      return QueryScope{std::nullopt, NumberRange{NumberKind::Asn, value, value}};
    }
  }
  for (const NumberKind kind : {NumberKind::Ipv4, NumberKind::Ipv6}) {
    if (auto range = address_or_prefix(kind, query)) return QueryScope{std::nullopt, range};
  }
  if (auto tld = domain_tld(query)) return QueryScope{std::move(tld), std::nullopt};
  return std::nullopt;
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
    if (decided) return;
    const std::string_view line = trim(raw);
    for (const Key& key : KEYS) {
      if (!starts_with(line, key.prefix)) continue;
      const std::string_view value = trim(line.substr(key.prefix.size()));
      found = key.kind == NumberKind::Asn ? as_block(value) : address_block(key.kind, value);
      decided = true;
      return;
    }
  });
  return found;
}

std::string to_text(const NumberRange& range) {
  return std::string(kind_name(range.kind)) + " " + number_text(range.kind, range.first) + " " +
         number_text(range.kind, range.last);
}

std::optional<NumberRange> range_from_text(std::string_view text) {
  const auto pieces = split_whitespace(text);
  if (pieces.size() != 3) return std::nullopt;
  for (const NumberKind kind : {NumberKind::Ipv4, NumberKind::Ipv6, NumberKind::Asn}) {
    if (pieces[0] != kind_name(kind)) continue;
    if (kind == NumberKind::Asn) {
      const auto first = decimal(pieces[1], MAX_AS_NUMBER);
      const auto last = decimal(pieces[2], MAX_AS_NUMBER);
      if (!first || !last || *last < *first) return std::nullopt;
      return NumberRange{kind, from_uint32(*first), from_uint32(*last)};
    }
    const auto first = address(kind, pieces[1]);
    const auto last = address(kind, pieces[2]);
    if (!first || !last || *last < *first) return std::nullopt;
    return NumberRange{kind, *first, *last};
  }
  return std::nullopt;
}

}  // namespace regscope
