#include "query/number_range.hpp"

#include <arpa/inet.h>

#include "text/ascii.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

constexpr uint64_t MAX_AS_NUMBER = 0xFFFFFFFFu;
constexpr size_t MAX_AS_DIGITS = 10;
// Past three digits no prefix length is one.
constexpr size_t MAX_LENGTH_DIGITS = 3;

using Value = NumberRange::Value;

// Byte offset of the kind's value inside the 16 bytes.
size_t offset_of(NumberKind kind) {
  return kind == NumberKind::Ipv6 ? 0 : 12;
}

Value from_uint32(uint32_t number) {
  Value value{};
  for (int i = 0; i < 4; ++i) value[15 - i] = static_cast<uint8_t>(number >> (8 * i));
  return value;
}

uint32_t to_uint32(const Value& value) {
  uint32_t number = 0;
  for (int i = 12; i < 16; ++i) number = (number << 8) | value[i];
  return number;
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

// "A/LEN".
std::optional<NumberRange> prefix(std::string_view address, std::string_view length_text) {
  const auto block = parse_address(address);
  if (!block) return std::nullopt;
  const auto length =
      parse_decimal(length_text, MAX_LENGTH_DIGITS, static_cast<uint64_t>(bits_of(block->kind)));
  if (!length) return std::nullopt;
  return NumberRange::prefix(block->kind, block->first, static_cast<int>(*length));
}

}  // namespace

NumberRange NumberRange::as_numbers(uint32_t first, uint32_t last) {
  return NumberRange{NumberKind::Asn, from_uint32(first), from_uint32(last)};
}

NumberRange NumberRange::prefix(NumberKind kind, const Value& address, int length) {
  return NumberRange{kind, with_host_bits(kind, address, length, false),
                     with_host_bits(kind, address, length, true)};
}

bool NumberRange::contains(const NumberRange& inner) const {
  return kind == inner.kind && first <= inner.first && inner.last <= last;
}

NumberRange::Value NumberRange::span() const {
  Value difference{};
  int borrow = 0;
  for (size_t i = difference.size(); i-- > 0;) {
    int byte = last[i] - first[i] - borrow;
    borrow = byte < 0 ? 1 : 0;
    difference[i] = static_cast<uint8_t>(byte + 256 * borrow);
  }
  return difference;
}

std::optional<int> NumberRange::prefix_length() const {
  if (kind == NumberKind::Asn) return std::nullopt;
  for (int length = 0; length <= bits_of(kind); ++length) {
    if (with_host_bits(kind, first, length, false) == first &&
        with_host_bits(kind, first, length, true) == last) {
      return length;
    }
  }
  return std::nullopt;
}

uint32_t NumberRange::first_number() const {
  return to_uint32(first);
}

uint32_t NumberRange::last_number() const {
  return to_uint32(last);
}

std::string NumberRange::describe() const {
  if (kind == NumberKind::Asn) {
    const std::string low = "AS" + std::to_string(to_uint32(first));
    return first == last ? low : low + " - AS" + std::to_string(to_uint32(last));
  }
  if (const auto length = prefix_length()) {
    return address_text(kind, first) + "/" + std::to_string(*length);
  }
  return address_text(kind, first) + " - " + address_text(kind, last);
}

int bits_of(NumberKind kind) {
  return kind == NumberKind::Ipv6 ? 128 : 32;
}

std::optional<uint32_t> parse_as_number(std::string_view text) {
  if (text.size() > 2 && (text[0] == 'A' || text[0] == 'a') && (text[1] == 'S' || text[1] == 's')) {
    text.remove_prefix(2);
  }
  const auto number = parse_decimal(text, MAX_AS_DIGITS, MAX_AS_NUMBER);
  if (!number) return std::nullopt;
  return static_cast<uint32_t>(*number);
}

std::optional<NumberRange> parse_as_range(std::string_view text) {
  const size_t dash = text.find('-');
  const auto first = parse_as_number(trim(text.substr(0, dash)));
  const auto last =
      dash == std::string_view::npos ? first : parse_as_number(trim(text.substr(dash + 1)));
  if (!first || !last || *last < *first) return std::nullopt;
  return NumberRange::as_numbers(*first, *last);
}

std::optional<NumberRange> parse_address(std::string_view text) {
  // inet_pton would stop at a NUL and take what came before it.
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  const std::string copy(text);
  for (const NumberKind kind : {NumberKind::Ipv4, NumberKind::Ipv6}) {
    Value value{};
    const int family = kind == NumberKind::Ipv6 ? AF_INET6 : AF_INET;
    if (inet_pton(family, copy.c_str(), value.data() + offset_of(kind)) == 1) {
      return NumberRange{kind, value, value};
    }
  }
  return std::nullopt;
}

std::optional<NumberRange> parse_address_range(std::string_view text) {
  if (const size_t slash = text.find('/'); slash != std::string_view::npos) {
    return prefix(text.substr(0, slash), text.substr(slash + 1));
  }
  const size_t dash = text.find('-');
  if (dash == std::string_view::npos) return parse_address(text);
  const auto first = parse_address(trim(text.substr(0, dash)));
  const auto last = parse_address(trim(text.substr(dash + 1)));
  if (!first || !last || first->kind != last->kind || last->first < first->first) {
    return std::nullopt;
  }
  return NumberRange{first->kind, first->first, last->first};
}

std::string address_text(NumberKind kind, const Value& value) {
  char text[INET6_ADDRSTRLEN] = {};
  const int family = kind == NumberKind::Ipv6 ? AF_INET6 : AF_INET;
  inet_ntop(family, value.data() + offset_of(kind), text, sizeof text);
  return text;
}

std::string to_text(const NumberRange& range) {
  return std::string(kind_name(range.kind)) + " " + number_text(range.kind, range.first) + " " +
         number_text(range.kind, range.last);
}

std::optional<NumberRange> range_from_text(std::string_view text) {
  const auto pieces = split_whitespace(text);
  if (pieces.size() != 3) return std::nullopt;
  std::optional<NumberRange> range;
  if (pieces[0] == kind_name(NumberKind::Asn)) {
    const auto first = parse_as_number(pieces[1]);
    const auto last = parse_as_number(pieces[2]);
    if (first && last) range = NumberRange::as_numbers(*first, *last);
  } else {
    const auto first = parse_address(pieces[1]);
    const auto last = parse_address(pieces[2]);
    if (first && last && first->kind == last->kind) {
      range = NumberRange{first->kind, first->first, last->first};
    }
  }
  if (!range || pieces[0] != kind_name(range->kind) || range->last < range->first) {
    return std::nullopt;
  }
  return range;
}

}  // namespace regscope
