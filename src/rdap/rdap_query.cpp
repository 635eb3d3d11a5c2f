#include "rdap/rdap_query.hpp"

#include <arpa/inet.h>
#include <unicode/uidna.h>

#include <charconv>
#include <memory>

#include "hyperlink/percent_encoding.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

constexpr size_t MAX_DOMAIN_BYTES = 1024;

bool all_digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool parse_asn(std::string_view text, uint32_t& asn) {
  if (text.size() > 2 && (text[0] == 'A' || text[0] == 'a') && (text[1] == 'S' || text[1] == 's')) {
    text.remove_prefix(2);
  }
  if (!all_digits(text)) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), asn);
  return error == std::errc() && end == text.data() + text.size();
}

struct IdnaDeleter {
  void operator()(UIDNA* idna) const { uidna_close(idna); }
};

// The name's ASCII form by UTS #46 (lower case, A-labels), or the name
// lower-cased when it is not a valid domain name: the bootstrap registry
// then finds no service for it, which is the message the user gets.
std::string ascii_domain(std::string_view name) {
  std::string lowered = to_lower(name);
  if (name.size() > MAX_DOMAIN_BYTES) return lowered;
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<UIDNA, IdnaDeleter> idna(
      uidna_openUTS46(UIDNA_NONTRANSITIONAL_TO_ASCII, &status));
  if (U_FAILURE(status)) return lowered;
  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  std::string ascii(MAX_DOMAIN_BYTES * 4, '\0');
  const int32_t length =
      uidna_nameToASCII_UTF8(idna.get(), name.data(), static_cast<int32_t>(name.size()),
                             ascii.data(), static_cast<int32_t>(ascii.size()), &info, &status);
  if (U_FAILURE(status) || info.errors != 0) return lowered;
  ascii.resize(static_cast<size_t>(length));
  return ascii;
}

std::string prefix_text(const IpPrefix& prefix) {
  char buffer[INET6_ADDRSTRLEN] = {};
  const int family = prefix.family == RdapKind::Ipv4 ? AF_INET : AF_INET6;
  inet_ntop(family, prefix.bytes.data(), buffer, sizeof buffer);
  return buffer;
}

}  // namespace

bool parse_ip_prefix(std::string_view text, IpPrefix& prefix) {
  const size_t slash = text.find('/');
  const std::string address(text.substr(0, slash));
  IpPrefix parsed;
  int max_length = 0;
  if (inet_pton(AF_INET, address.c_str(), parsed.bytes.data()) == 1) {
    parsed.family = RdapKind::Ipv4;
    max_length = 32;
  } else if (inet_pton(AF_INET6, address.c_str(), parsed.bytes.data()) == 1) {
    parsed.family = RdapKind::Ipv6;
    max_length = 128;
  } else {
    return false;
  }
  parsed.length = max_length;
  if (slash != std::string_view::npos) {
    const std::string_view digits = text.substr(slash + 1);
    if (!all_digits(digits) || digits.size() > 3) return false;
    std::from_chars(digits.data(), digits.data() + digits.size(), parsed.length);
    if (parsed.length > max_length) return false;
  }
  prefix = parsed;
  return true;
}

bool prefix_contains(const IpPrefix& outer, const IpPrefix& inner) {
  if (outer.family != inner.family || outer.length > inner.length) return false;
  const int whole = outer.length / 8;
  for (int i = 0; i < whole; ++i) {
    if (outer.bytes[i] != inner.bytes[i]) return false;
  }
  const int rest = outer.length % 8;
  if (rest == 0) return true;
  const auto mask = static_cast<uint8_t>(0xff << (8 - rest));
  return (outer.bytes[whole] & mask) == (inner.bytes[whole] & mask);
}

RdapQuery classify_rdap_query(std::string_view object) {
  RdapQuery query;
  query.object = std::string(object);
  if (parse_asn(object, query.asn)) {
    query.kind = RdapKind::Autnum;
    query.path = "autnum/" + std::to_string(query.asn);
    return query;
  }
  if (parse_ip_prefix(object, query.prefix)) {
    query.kind = query.prefix.family;
    const int full = query.kind == RdapKind::Ipv4 ? 32 : 128;
    // The address in its canonical form; a prefix keeps its length.
    query.path = "ip/" + prefix_text(query.prefix);
    if (object.find('/') != std::string_view::npos || query.prefix.length != full) {
      query.path.append("/").append(std::to_string(query.prefix.length));
    }
    return query;
  }
  query.kind = RdapKind::Domain;
  std::string_view name = object;
  if (ends_with(name, ".")) name.remove_suffix(1);
  query.domain = ascii_domain(name);
  query.path = "domain/" + percent_encode(query.domain);
  return query;
}

std::string_view bootstrap_file(RdapKind kind) {
  switch (kind) {
    case RdapKind::Domain:
      return "dns.json";
    case RdapKind::Ipv4:
      return "ipv4.json";
    case RdapKind::Ipv6:
      return "ipv6.json";
    case RdapKind::Autnum:
      return "asn.json";
  }
  return "dns.json";
}

}  // namespace regscope
