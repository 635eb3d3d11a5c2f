/*
 * Turns a parsed query into what an RDAP request needs: the kind that selects the bootstrap file,
 * the path to ask for and the class to read the answer as. The as_ helpers each fill in one sort
 * of object on a query begun by new_query, chosen by the query's form or by the type the user
 * named. The typed classify_rdap_query first has path_segment_error reject a name that would alter
 * the path, then classifies and reports a query that does not fit its type.
 */
#include "rdap/rdap_query.hpp"

#include "registry/percent_encoding.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

// Whatever is not IPv6 comes out as IPv4, so this must not be given a range of AS numbers.
RdapKind address_kind(const NumberRange& addresses) {
  return addresses.kind == NumberKind::Ipv6 ? RdapKind::Ipv6 : RdapKind::Ipv4;
}

// Sets the object first because as_entity builds its path and tags from it.
RdapQuery new_query(const ParsedQuery& parsed) {
  RdapQuery query;
  query.object = parsed.sent;
  return query;
}

void as_autnum(const ParsedQuery& parsed, RdapQuery& query) {
  query.kind = RdapKind::Autnum;
  query.object_class = "autnum";
  query.asn = parsed.as_number();
  query.path = "autnum/" + std::to_string(query.asn);
}

// Needs parsed.numbers to hold a range, which it reads unchecked; both callers pass only the
// Address and Prefix forms.
void as_ip(const ParsedQuery& parsed, RdapQuery& query) {
  query.addresses = *parsed.numbers;
  query.kind = address_kind(query.addresses);
  query.object_class = "ip network";
  // The address in its canonical form; a prefix keeps its length.
  query.path = "ip/" + address_text(query.addresses.kind, parsed.address);
  if (parsed.form == QueryForm::Prefix) {
    query.path.append("/").append(std::to_string(query.addresses.prefix_length().value_or(0)));
  }
}

// A domain or name server by its name; a reverse-DNS domain goes to the
// registry of the addresses it names.
void as_name(const ParsedQuery& parsed, RdapQuery& query, std::string_view collection) {
  // Name servers are of this kind too, as their service is found in dns.json by domain name.
  query.kind = RdapKind::Domain;
  query.object_class = collection;
  query.domain = parsed.name;
  query.path = std::string(collection) + "/" + percent_encode(query.domain);
  // Only the kind changes, and with it the bootstrap file (ipv4.json or ipv6.json); the path still
  // asks for "domain/...". A name server with such a name stays with dns.json.
  if (collection == "domain" && parsed.form == QueryForm::ReverseDns) {
    query.addresses = *parsed.numbers;
    query.kind = address_kind(query.addresses);
  }
}

void as_entity(RdapQuery& query) {
  query.kind = RdapKind::Entity;
  query.object_class = "entity";
  query.path = "entity/" + percent_encode(query.object);
  // "ABC-DEF-RIR" gives the tags "RIR" and then "ABC"; a handle without a hyphen gets none. Past
  // the return there is a hyphen, so the second search cannot fail.
  const size_t last = query.object.rfind('-');
  if (last == std::string::npos) return;
  query.tags.push_back(query.object.substr(last + 1));
  const size_t first = query.object.find('-');
  query.tags.push_back(query.object.substr(0, first));
}

// Address ranges are left out: the "ip/" path is built from one address and, for a prefix, its
// length.
bool is_ip(const ParsedQuery& parsed) {
  return parsed.form == QueryForm::Address || parsed.form == QueryForm::Prefix;
}

// The part of the path that the user's object makes, for the classes
// whose path ends in it; none for addresses and AS numbers, whose path is
// made of what was parsed.
std::optional<std::string_view> object_segment(const RdapQuery& query) {
  // The result is a view into query.path, so the query must outlive it.
  const std::string_view path = query.path;
  for (const std::string_view collection : {"domain/", "nameserver/", "entity/"}) {
    if (starts_with(path, collection)) return path.substr(collection.size());
  }
  return std::nullopt;
}

// The query read as `type`; `parsed` false when it cannot be of that type.
RdapQuery classify_by_type(const ParsedQuery& parsed, RdapType type, bool& read) {
  // When read comes back false, this holds only the object and default values, enough for an error
  // message but not for a request.
  RdapQuery query = new_query(parsed);
  read = true;
  switch (type) {
    case RdapType::Any:
      return classify_rdap_query(parsed);
    case RdapType::Domain:
      as_name(parsed, query, "domain");
      break;
    case RdapType::Nameserver:
      as_name(parsed, query, "nameserver");
      break;
    case RdapType::Entity:
      as_entity(query);
      break;
    case RdapType::Ip:
      read = is_ip(parsed);
      if (read) as_ip(parsed, query);
      break;
    case RdapType::Autnum:
      read = parsed.form == QueryForm::AsNumber;
      if (read) as_autnum(parsed, query);
      break;
  }
  return query;
}

}  // namespace

// An unknown name is not reported: the caller gets Any, as if no type had been named.
RdapType rdap_type_named(std::string_view name) {
  for (const auto& [known, type] : RDAP_TYPE_NAMES) {
    if (name == known) return type;
  }
  return RdapType::Any;
}

// Every form gets some reading here, so this cannot fail; address ranges and free text are asked
// for as domain names.
RdapQuery classify_rdap_query(const ParsedQuery& parsed) {
  RdapQuery query = new_query(parsed);
  switch (parsed.form) {
    case QueryForm::AsNumber:
      as_autnum(parsed, query);
      break;
    case QueryForm::Address:
    case QueryForm::Prefix:
      as_ip(parsed, query);
      break;
    case QueryForm::AsRange:
    case QueryForm::Handle:
      as_entity(query);
      break;
    case QueryForm::AddressRange:
    case QueryForm::ReverseDns:
    case QueryForm::Domain:
    case QueryForm::Text:
      as_name(parsed, query, "domain");
      break;
  }
  return query;
}

// An entity ".." would give the path "entity/..", which steps out of the collection. A query that
// does not fit its type has no segment to check and passes here; the typed classify_rdap_query
// reports it.
std::optional<Error> path_segment_error(const ParsedQuery& parsed, RdapType type) {
  bool read = false;
  const RdapQuery query = classify_by_type(parsed, type, read);
  const auto segment = read ? object_segment(query) : std::nullopt;
  if (!segment || (!segment->empty() && *segment != "." && *segment != "..")) return std::nullopt;
  return Error{"\"" + parsed.sent +
                   "\" cannot be asked of an RDAP server: it would not be one segment of the "
                   "request's path",
               "the path segment would be \"" + std::string(*segment) + "\""};
}

Result<RdapQuery> classify_rdap_query(const ParsedQuery& parsed, RdapType type) {
  if (auto error = path_segment_error(parsed, type)) return *error;
  bool read = false;
  RdapQuery query = classify_by_type(parsed, type, read);
  // Only Ip and Autnum can leave read false, so these two checks cover every mismatch. A new type
  // that can refuse a query needs its own.
  if (!read && type == RdapType::Ip) {
    return Error{"Not an IP address or prefix: " + query.object, "asked as an ip object"};
  }
  if (!read && type == RdapType::Autnum) {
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
  // Reached only by a value that is none of the enumerators.
  return "dns.json";
}

}  // namespace regscope
