#include "rdap/rdap_query.hpp"

#include <arpa/inet.h>

#include <cctype>
#include <charconv>
#include <vector>

#include "registry/percent_encoding.hpp"
#include "text/idna.hpp"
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

// The name's ASCII form (lower case, A-labels), or the name lower-cased
// when it is not a valid domain name: the bootstrap registry then finds no
// service for it, which is the message the user gets.
std::string ascii_domain(std::string_view name) {
  if (name.size() > MAX_DOMAIN_BYTES) return to_lower(name);
  auto ascii = to_ascii_domain(name);
  return ascii ? std::move(ascii).value() : to_lower(name);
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

RdapType rdap_type_named(std::string_view name) {
  for (const auto& [known, type] : RDAP_TYPE_NAMES) {
    if (name == known) return type;
  }
  return RdapType::Any;
}

bool parse_reverse_dns_name(std::string_view name, IpPrefix& prefix) {
  const std::string lowered =
      to_lower(ends_with(name, ".") ? name.substr(0, name.size() - 1) : name);
  std::string_view labels = lowered;
  IpPrefix parsed;
  size_t max_labels = 0;
  if (ends_with(labels, ".in-addr.arpa")) {
    labels.remove_suffix(std::string_view(".in-addr.arpa").size());
    parsed.family = RdapKind::Ipv4;
    max_labels = 4;
  } else if (ends_with(labels, ".ip6.arpa")) {
    labels.remove_suffix(std::string_view(".ip6.arpa").size());
    parsed.family = RdapKind::Ipv6;
    max_labels = 32;
  } else {
    return false;
  }
  // Most significant part last: read the labels from the end.
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t dot = labels.find('.', start);
    parts.push_back(labels.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (parts.empty() || parts.size() > max_labels) return false;
  size_t index = 0;
  for (auto part = parts.rbegin(); part != parts.rend(); ++part, ++index) {
    if (parsed.family == RdapKind::Ipv4) {
      unsigned value = 0;
      if (!all_digits(*part) || part->size() > 3) return false;
      std::from_chars(part->data(), part->data() + part->size(), value);
      if (value > 255) return false;
      parsed.bytes[index] = static_cast<uint8_t>(value);
    } else {
      if (part->size() != 1 || !std::isxdigit(static_cast<unsigned char>((*part)[0]))) {
        return false;
      }
      const char c = (*part)[0];
      const auto nibble = static_cast<uint8_t>(c <= '9' ? c - '0' : c - 'a' + 10);
      parsed.bytes[index / 2] |= static_cast<uint8_t>(index % 2 == 0 ? nibble << 4 : nibble);
    }
  }
  parsed.length = static_cast<int>(parts.size()) * (parsed.family == RdapKind::Ipv4 ? 8 : 4);
  prefix = parsed;
  return true;
}

namespace {

void as_autnum(RdapQuery& query) {
  query.kind = RdapKind::Autnum;
  query.object_class = "autnum";
  query.path = "autnum/" + std::to_string(query.asn);
}

void as_ip(RdapQuery& query) {
  query.kind = query.prefix.family;
  query.object_class = "ip network";
  const int full = query.kind == RdapKind::Ipv4 ? 32 : 128;
  // The address in its canonical form; a prefix keeps its length.
  query.path = "ip/" + prefix_text(query.prefix);
  if (query.object.find('/') != std::string::npos || query.prefix.length != full) {
    query.path.append("/").append(std::to_string(query.prefix.length));
  }
}

// A domain or name server by its name; a reverse-DNS domain goes to the
// registry of the addresses it names.
void as_name(RdapQuery& query, std::string_view collection) {
  query.kind = RdapKind::Domain;
  query.object_class = collection;
  std::string_view name = query.object;
  if (ends_with(name, ".")) name.remove_suffix(1);
  query.domain = ascii_domain(name);
  query.path = std::string(collection) + "/" + percent_encode(query.domain);
  if (collection == "domain" && parse_reverse_dns_name(query.domain, query.prefix)) {
    query.kind = query.prefix.family;
  }
}

void as_entity(RdapQuery& query) {
  query.kind = RdapKind::Entity;
  query.object_class = "entity";
  query.path = "entity/" + percent_encode(query.object);
  const size_t last = query.object.rfind('-');
  if (last == std::string::npos) return;
  query.tags.push_back(query.object.substr(last + 1));
  const size_t first = query.object.find('-');
  query.tags.push_back(query.object.substr(0, first));
}

// The part of the path that the user's object makes, for the classes
// whose path ends in it; none for addresses and AS numbers, whose path is
// made of what was parsed.
std::optional<std::string_view> object_segment(const RdapQuery& query) {
  const std::string_view path = query.path;
  for (const std::string_view collection : {"domain/", "nameserver/", "entity/"}) {
    if (starts_with(path, collection)) return path.substr(collection.size());
  }
  return std::nullopt;
}

RdapQuery classify_by_type(std::string_view object, RdapType type, bool& parsed) {
  RdapQuery query;
  query.object = std::string(object);
  parsed = true;
  switch (type) {
    case RdapType::Any:
      return classify_rdap_query(object);
    case RdapType::Domain:
      as_name(query, "domain");
      break;
    case RdapType::Nameserver:
      as_name(query, "nameserver");
      break;
    case RdapType::Entity:
      as_entity(query);
      break;
    case RdapType::Ip:
      parsed = parse_ip_prefix(object, query.prefix);
      if (parsed) as_ip(query);
      break;
    case RdapType::Autnum:
      parsed = parse_asn(object, query.asn);
      if (parsed) as_autnum(query);
      break;
  }
  return query;
}

}  // namespace

bool looks_like_handle(std::string_view object) {
  if (object.empty() || contains(object, ".") || contains(object, "/") || contains(object, ":")) {
    return false;
  }
  const size_t dash = object.rfind('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == object.size()) return false;
  return !starts_with(to_lower(object), "xn--");
}

RdapQuery classify_rdap_query(std::string_view object) {
  RdapQuery query;
  query.object = std::string(object);
  if (parse_asn(object, query.asn)) {
    as_autnum(query);
  } else if (parse_ip_prefix(object, query.prefix)) {
    as_ip(query);
  } else if (looks_like_handle(object)) {
    as_entity(query);
  } else {
    as_name(query, "domain");
  }
  return query;
}

std::optional<Error> path_segment_error(std::string_view object, RdapType type) {
  bool parsed = false;
  const RdapQuery query = classify_by_type(object, type, parsed);
  const auto segment = parsed ? object_segment(query) : std::nullopt;
  if (!segment || (!segment->empty() && *segment != "." && *segment != "..")) return std::nullopt;
  return Error{"\"" + std::string(object) +
                   "\" cannot be asked of an RDAP server: it would not be one segment of the "
                   "request's path",
               "the path segment would be \"" + std::string(*segment) + "\""};
}

Result<RdapQuery> classify_rdap_query(std::string_view object, RdapType type) {
  if (auto error = path_segment_error(object, type)) return *error;
  bool parsed = false;
  RdapQuery query = classify_by_type(object, type, parsed);
  if (!parsed && type == RdapType::Ip) {
    return Error{"Not an IP address or prefix: " + query.object, "asked as an ip object"};
  }
  if (!parsed && type == RdapType::Autnum) {
    return Error{"Not an AS number: " + query.object, "asked as an autnum object"};
  }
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
    case RdapKind::Entity:
      return "object-tags.json";
  }
  return "dns.json";
}

}  // namespace regscope
