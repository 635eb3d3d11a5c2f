#pragma once

// Blocks of addresses and of AS numbers, and the one reading of each from
// text: a query as the user typed it, a line of an answer, an entry of a
// bootstrap file or of the cache. What a registry delegates, a prefix a
// query names and the range a field gives are all one kind of value.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace regscope {

enum class NumberKind { Ipv4, Ipv6, Asn };

// An inclusive block of numbers of one kind. Values are 128-bit big-endian,
// an IPv4 address or an AS number in the last four bytes, so that one
// comparison serves all three kinds.
struct NumberRange {
  using Value = std::array<uint8_t, 16>;
  NumberKind kind = NumberKind::Ipv4;
  Value first{};
  Value last{};

  static NumberRange as_numbers(uint32_t first, uint32_t last);
  // The addresses that share the first `length` bits of `address`.
  static NumberRange prefix(NumberKind kind, const Value& address, int length);

  bool contains(const NumberRange& inner) const;
  // last - first: the narrower of two blocks has the smaller span.
  Value span() const;
  // The length of the one aligned prefix that the block is, if it is one
  // (addresses only).
  std::optional<int> prefix_length() const;
  // AS blocks: the first and last number.
  uint32_t first_number() const;
  uint32_t last_number() const;
  // "171.0.0.0/8", "2400::/12", "192.0.2.0 - 192.0.2.9", "AS264605 - AS265628".
  std::string describe() const;
  friend bool operator==(const NumberRange&, const NumberRange&) = default;
};

// The bits of an address of the kind: 32 or 128.
int bits_of(NumberKind kind);

// "AS64496", "as64496" or "64496", up to 4294967295; nothing around it.
std::optional<uint32_t> parse_as_number(std::string_view text);

// "N-M", "N - M", "ASN-ASM" or a single number, the last not below the
// first.
std::optional<NumberRange> parse_as_range(std::string_view text);

// One IPv4 or IPv6 address, as inet_pton reads it, as a block of one.
std::optional<NumberRange> parse_address(std::string_view text);

// An address ("192.0.2.1"), a prefix ("192.0.2.0/24", host bits allowed
// and cleared: "192.0.2.77/24" is 192.0.2.0/24) or "FIRST - LAST" (blanks
// optional, one family, the last not below the first).
std::optional<NumberRange> parse_address_range(std::string_view text);

// An address as inet_ntop writes it.
std::string address_text(NumberKind kind, const NumberRange::Value& value);

// The block's form in the cache, and back: "ipv4 FIRST LAST",
// "ipv6 FIRST LAST", "asn FIRST LAST".
std::string to_text(const NumberRange& range);
std::optional<NumberRange> range_from_text(std::string_view text);

}  // namespace regscope
