#include "fields/field_values.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>

#include "text/ascii.hpp"
#include "text/idna.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

constexpr size_t MAX_NAME_BYTES = 253;

bool is_address(const std::string& text) {
  unsigned char bytes[16];
  return inet_pton(AF_INET, text.c_str(), bytes) == 1 ||
         inet_pton(AF_INET6, text.c_str(), bytes) == 1;
}

std::string first_word(std::string_view value) {
  const auto words = split_whitespace(value);
  return words.empty() ? std::string() : std::string(words.front());
}

// Address bytes and family of a text, LACNIC's shortened IPv4 included.
struct Address {
  int family = AF_INET;
  unsigned char bytes[16] = {};
};

std::optional<Address> parse_address(std::string text, bool may_shorten) {
  Address address;
  if (may_shorten && text.find(':') == std::string::npos) {
    // "200.44.32" stands for "200.44.32.0".
    size_t dots = 0;
    for (const char c : text) dots += c == '.';
    for (; dots < 3 && !text.empty(); ++dots) text += ".0";
  }
  if (inet_pton(AF_INET, text.c_str(), address.bytes) == 1) return address;
  address.family = AF_INET6;
  if (inet_pton(AF_INET6, text.c_str(), address.bytes) == 1) return address;
  return std::nullopt;
}

std::string address_text(const Address& address) {
  char buffer[INET6_ADDRSTRLEN] = {};
  inet_ntop(address.family, address.bytes, buffer, sizeof buffer);
  return buffer;
}

struct Prefix {
  Address network;
  Address last;
  int length = 0;
};

std::optional<Prefix> parse_prefix(std::string_view text) {
  const size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  auto address = parse_address(std::string(trim(text.substr(0, slash))), true);
  const std::string_view length_text = trim(text.substr(slash + 1));
  int length = -1;
  const auto [end, error] =
      std::from_chars(length_text.data(), length_text.data() + length_text.size(), length);
  if (!address || error != std::errc() || end != length_text.data() + length_text.size()) {
    return std::nullopt;
  }
  const int bits = address->family == AF_INET ? 32 : 128;
  if (length < 0 || length > bits) return std::nullopt;
  Prefix prefix{*address, *address, length};
  for (int bit = length; bit < bits; ++bit) {
    const auto mask = static_cast<unsigned char>(0x80 >> (bit % 8));
    prefix.network.bytes[bit / 8] =
        static_cast<unsigned char>(prefix.network.bytes[bit / 8] & ~mask);
    prefix.last.bytes[bit / 8] = static_cast<unsigned char>(prefix.last.bytes[bit / 8] | mask);
  }
  return prefix;
}

std::string prefix_text(const Prefix& prefix) {
  return address_text(prefix.network) + "/" + std::to_string(prefix.length);
}

std::optional<uint32_t> as_number(std::string_view text) {
  text = trim(text);
  if (text.size() > 2 && (text[0] == 'A' || text[0] == 'a') && (text[1] == 'S' || text[1] == 's')) {
    text.remove_prefix(2);
  }
  uint32_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return number;
}

// Whether a lower-case value is PLACEHOLDER_VALUES' or nothing but
// punctuation.
bool is_placeholder(std::string_view lower) {
  constexpr std::string_view AROUND = "()[]<>.,;:!'\"* ";
  while (!lower.empty() && AROUND.find(lower.front()) != lower.npos) lower.remove_prefix(1);
  while (!lower.empty() && AROUND.find(lower.back()) != lower.npos) lower.remove_suffix(1);
  if (lower.empty()) return true;
  for (const std::string_view placeholder : PLACEHOLDER_VALUES) {
    if (lower == placeholder) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string_view> comma_pieces(std::string_view value) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (true) {
    const size_t comma = value.find(',', start);
    if (comma == std::string_view::npos) {
      pieces.push_back(value.substr(start));
      return pieces;
    }
    pieces.push_back(value.substr(start, comma - start));
    start = comma + 1;
  }
}

std::optional<std::string> text_value(std::string_view value) {
  const std::string_view trimmed = trim(value);
  if (trimmed.empty()) return std::nullopt;
  const std::string lower = ascii_lower(trimmed);
  if (starts_with(lower, "http://") || starts_with(lower, "https://")) return std::nullopt;
  for (const std::string_view phrase : WITHHELD_PHRASES) {
    if (contains(lower, phrase)) return std::nullopt;
  }
  if (is_placeholder(lower)) return std::nullopt;
  return std::string(trimmed);
}

std::optional<std::string> domain_value(std::string_view value) {
  std::string name = first_word(value);
  while (!name.empty() && (name.back() == '.' || name.back() == ',')) name.pop_back();
  if (name.empty() || name.size() > MAX_NAME_BYTES) return std::nullopt;
  if (!is_ascii(name)) {
    auto ascii = to_ascii_domain(name);
    if (!ascii) return std::nullopt;
    name = std::move(ascii).value();
  }
  name = ascii_lower(name);
  for (const char c : name) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
    if (!allowed) return std::nullopt;
  }
  if (starts_with(name, ".") || contains(name, "..")) return std::nullopt;
  return name;
}

std::optional<std::string> host_value(std::string_view value) {
  auto name = domain_value(value);
  if (!name || name->find('.') == std::string::npos || is_address(*name)) return std::nullopt;
  // "not.defined." stands for no server.
  std::string words = *name;
  std::replace(words.begin(), words.end(), '.', ' ');
  if (is_placeholder(words)) return std::nullopt;
  return name;
}

std::vector<std::string> host_values(std::string_view value) {
  std::vector<std::string> hosts;
  const auto words = split_whitespace(value);
  // "example.pt NS ns4.example.com.", "example.pt. 86400 IN NS ns1.example.net."
  for (size_t i = 0; i + 1 < words.size() && i < 5; ++i) {
    if (words[i].size() == 2 && equals_ignoring_ascii_case(words[i], "ns")) {
      if (auto host = host_value(words[i + 1])) hosts.push_back(std::move(*host));
      return hosts;
    }
  }
  if (value.find(',') != std::string_view::npos) {
    for (const std::string_view piece : comma_pieces(value)) {
      if (auto host = host_value(piece)) hosts.push_back(std::move(*host));
    }
    return hosts;
  }
  // Several hosts in a row, and nothing else: each is one.
  if (words.size() > 1) {
    hosts = every_piece(words, host_value);
    if (!hosts.empty()) return hosts;
  }
  if (auto host = host_value(value)) hosts.push_back(std::move(*host));
  return hosts;
}

std::optional<bool> dnssec_value(std::string_view value) {
  const std::string lower = ascii_lower(trim(value));
  static constexpr std::string_view UNSIGNED[] = {"unsigned", "no",         "inactive",
                                                  "false",    "not signed", "unsigned delegation"};
  static constexpr std::string_view SIGNED[] = {
      "signeddelegation", "signed delegation", "signed", "yes", "active", "true"};
  for (const auto word : UNSIGNED) {
    if (lower == word) return false;
  }
  for (const auto word : SIGNED) {
    if (lower == word) return true;
  }
  return std::nullopt;
}

std::optional<std::string> email_value(std::string_view value) {
  for (std::string_view word : split_whitespace(value)) {
    while (!word.empty() &&
           std::string_view("'\"<(,;").find(word.front()) != std::string_view::npos) {
      word.remove_prefix(1);
    }
    while (!word.empty() &&
           std::string_view("'\">),;.").find(word.back()) != std::string_view::npos) {
      word.remove_suffix(1);
    }
    const size_t at = word.find('@');
    if (at == std::string_view::npos || at == 0 || word.find('.', at) == std::string_view::npos ||
        word.find('@', at + 1) != std::string_view::npos) {
      continue;
    }
    return std::string(word);
  }
  return std::nullopt;
}

std::optional<std::string> phone_value(std::string_view value) {
  const std::string_view trimmed = trim(value);
  size_t digits = 0;
  for (const char c : trimmed) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (std::string_view("+.-() xXext").find(c) == std::string_view::npos) {
      return std::nullopt;
    }
  }
  if (digits < 5) return std::nullopt;
  return std::string(trimmed);
}

std::optional<AddressRange> address_range_value(std::string_view value) {
  const std::string_view trimmed = trim(value);
  if (const size_t dash = trimmed.find(" - "); dash != std::string_view::npos) {
    const auto start = parse_address(std::string(trim(trimmed.substr(0, dash))), false);
    const auto end = parse_address(std::string(trim(trimmed.substr(dash + 3))), false);
    if (!start || !end || start->family != end->family) return std::nullopt;
    return AddressRange{address_text(*start), address_text(*end), std::nullopt};
  }
  const auto prefix = parse_prefix(first_word(trimmed));
  if (!prefix) return std::nullopt;
  return AddressRange{address_text(prefix->network), address_text(prefix->last),
                      prefix_text(*prefix)};
}

std::vector<std::string> cidr_values(std::string_view value) {
  std::vector<std::string> prefixes;
  for (const std::string_view piece : comma_pieces(value)) {
    if (const auto prefix = parse_prefix(trim(piece))) prefixes.push_back(prefix_text(*prefix));
  }
  return prefixes;
}

std::optional<AsRange> as_range_value(std::string_view value) {
  const std::string_view trimmed = trim(value);
  if (const size_t dash = trimmed.find('-'); dash != std::string_view::npos) {
    const auto start = as_number(trimmed.substr(0, dash));
    const auto end = as_number(trimmed.substr(dash + 1));
    if (!start || !end || *end < *start) return std::nullopt;
    return AsRange{*start, *end};
  }
  const auto number = as_number(first_word(trimmed));
  if (!number) return std::nullopt;
  return AsRange{*number, *number};
}

}  // namespace regscope
