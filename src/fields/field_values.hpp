#pragma once

// How a value as a registry writes it becomes a field value, or nothing
// when it is not one ("REDACTED FOR PRIVACY", a URL where a name belongs,
// a host name that is not one).

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "query/number_range.hpp"

namespace regscope {

// Values that stand for data withheld, not data (compared in lower case).
inline constexpr std::array<std::string_view, 10> WITHHELD_PHRASES = {
    "redacted",
    "data protected",
    "not disclosed",
    "withheld",
    "hidden upon user request",
    "non-public data",
    "not available",
    "gdpr",
    "please query the rdds service",
    "statutory masking",
};

// Values that stand for no value (compared whole, in lower case, without
// the punctuation around them).
inline constexpr std::array<std::string_view, 22> PLACEHOLDER_VALUES = {
    "n/a",
    "na",
    "n.a",
    "not applicable",
    "none",
    "null",
    "nil",
    "-",
    "--",
    "unknown",
    "not set",
    "not defined",
    "undefined",
    "no data",
    "not specified",
    "unspecified",
    "empty",
    "?",
    "private",
    "hidden",
    "not shown",
    "no information",
};

// The pieces of a value between its commas, as written.
std::vector<std::string_view> comma_pieces(std::string_view value);

// Each piece as `read` reads it ("ns1.example.net ns2.example.net", a
// list of status codes), or nothing when one of them is not such a value.
template <typename Read>
std::vector<std::string> every_piece(const std::vector<std::string_view>& pieces, Read&& read) {
  std::vector<std::string> values;
  for (const std::string_view piece : pieces) {
    auto value = read(piece);
    if (!value) return {};
    values.push_back(std::move(*value));
  }
  return values;
}

// A name or other text: trimmed, not empty, not withheld, not a
// placeholder, not a URL.
std::optional<std::string> text_value(std::string_view value);

// A domain or host name as its A-label form in lower case, without a final
// dot: the first word of the value. None when it is no valid name or, for
// a host, has no dot or is an address.
std::optional<std::string> domain_value(std::string_view value);
std::optional<std::string> host_value(std::string_view value);

// The host names of a name-server value: its first word ("ns1.example.net
// 192.0.2.1"), each host of a list ("ns1.example.net, ns2.example.net",
// "ns1.example.net ns2.example.net"), or the host a zone-file line names
// ("example.pt. IN NS ns1.example.net.").
std::vector<std::string> host_values(std::string_view value);

// "unsigned", "no", "signedDelegation", "yes"...; none for anything else.
std::optional<bool> dnssec_value(std::string_view value);

// The first e-mail address in the value ("'abuse@example.net'").
std::optional<std::string> email_value(std::string_view value);

// A telephone number: digits, "+", ".", "-", "(", ")", blanks, "x", "ext".
std::optional<std::string> phone_value(std::string_view value);

// An address range: "START - END", "PREFIX/LENGTH" or LACNIC's shortened
// "200.44.32/19".
std::optional<NumberRange> address_range_value(std::string_view value);

// The prefix of such a value when it is written as one, as
// "NETWORK/LENGTH" ("200.44.32.0/19").
std::optional<std::string> cidr_value(std::string_view value);

// Prefixes separated by commas ("192.0.2.0/24, 198.51.100.0/24").
std::vector<std::string> cidr_values(std::string_view value);

// "AS64496", "64496" or "AS64496 - AS64511".
std::optional<NumberRange> as_range_value(std::string_view value);

}  // namespace regscope
