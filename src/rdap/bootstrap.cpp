/*
 * Reads a bootstrap registry into a list of services and finds the one that answers for a query.
 * parse_bootstrap checks the shape of the JSON and copies its strings, so the list does not depend
 * on the parsed document. find_service picks a search by the kind of query, and each search
 * returns a pointer into the caller's list, or null. The URLs are copied out at the end, and no
 * match is an empty list, not an error.
 */
#include "rdap/bootstrap.hpp"

#include <new>
#include <unordered_map>

#include "json/bounded_json.hpp"
#include "json/json_members.hpp"
#include "query/number_range.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

std::vector<std::string> owned_strings(JsonValue array) {
  const std::vector<std::string_view> strings = strings_of(array);
  return {strings.begin(), strings.end()};
}

const BootstrapService* find_domain(const std::vector<BootstrapService>& services,
                                    std::string_view name) {
  // Entries are lower-cased here but the name is not, so it must come in lower case. emplace keeps
  // the first service when an entry is listed twice. The pointers stay valid because the list is
  // not changed meanwhile.
  std::unordered_map<std::string, const BootstrapService*> by_entry;
  for (const auto& service : services) {
    for (const auto& entry : service.entries) by_entry.emplace(to_lower(entry), &service);
  }
  // For "a.co.uk" this looks up "a.co.uk", then "co.uk", then "uk", so an entry "co.uk" wins over
  // "uk" wherever the two are listed.
  for (std::string_view suffix = name; !suffix.empty();) {
    if (auto found = by_entry.find(std::string(suffix)); found != by_entry.end()) {
      return found->second;
    }
    const size_t dot = suffix.find('.');
    if (dot == std::string_view::npos) break;
    suffix.remove_prefix(dot + 1);
  }
  return nullptr;
}

// The entry that holds the numbers most narrowly (for addresses the longest
// prefix); the first of equals.
const BootstrapService* find_block(const std::vector<BootstrapService>& services,
                                   const NumberRange& wanted,
                                   std::optional<NumberRange> (*parse)(std::string_view)) {
  // best and best_block change together. The parse function is the only difference between
  // searching addresses and AS numbers.
  const BootstrapService* best = nullptr;
  std::optional<NumberRange> best_block;
  for (const auto& service : services) {
    for (const auto& entry : service.entries) {
      const auto block = parse(trim(entry));
      // An entry that does not parse is passed over, so it cannot hide the others.
      if (!block || !block->contains(wanted)) continue;
      if (!best_block || block->span() < best_block->span()) {
        best = &service;
        best_block = block;
      }
    }
  }
  return best;
}

// Tags are compared without regard to case, as handles are written both
// ways ("ARIN-HOSTMASTER", "arin-hostmaster").
const BootstrapService* find_tag(const std::vector<BootstrapService>& services,
                                 const std::vector<std::string>& tags) {
  // Tags are the outer loop, so an earlier tag wins even if a later one matches a service listed
  // sooner.
  for (const std::string& tag : tags) {
    // An empty tag would otherwise match an empty entry.
    if (tag.empty()) continue;
    const std::string wanted = to_upper(tag);
    for (const auto& service : services) {
      for (const auto& entry : service.entries) {
        if (to_upper(entry) == wanted) return &service;
      }
    }
  }
  return nullptr;
}

}  // namespace

Result<std::vector<BootstrapService>> parse_bootstrap(std::string_view json) {
  auto parsed = parse_bounded_json(json);
  if (!parsed) {
    // A parser that cannot be loaded says so; it is no fault of the file.
    if (parsed.error().kind == ErrorKind::Local) return parsed.error();
    return Error{"Invalid bootstrap registry", parsed.error().cause, ErrorKind::InvalidAnswer};
  }
  const JsonValue document = parsed.value().root();
  if (!document.is_object())
    return Error{"Invalid bootstrap registry", "not a JSON object", ErrorKind::InvalidAnswer};
  const JsonValue services = json_member(document, "services");
  if (!services.is_array()) {
    return Error{"Invalid bootstrap registry", "no \"services\" array", ErrorKind::InvalidAnswer};
  }
  std::vector<BootstrapService> result;
  for (const JsonValue service : services) {
    // The object-tag registry (RFC 8521) puts its maintainers' addresses
    // first: [contacts, tags, URLs].
    const size_t first = service.is_array() && service.size() == 3 ? 1 : 0;
    // The size is tested before the indexing. first is 1 only when there are three elements, so
    // first + 1 stays in range; an array of four or more is read from its first two.
    if (!service.is_array() || service.size() < 2 || !service[first].is_array() ||
        !service[first + 1].is_array()) {
      return Error{"Invalid bootstrap registry", "a service is not a pair of arrays",
                   ErrorKind::InvalidAnswer};
    }
    // Running out of memory while copying becomes an error result instead of an exception, and the
    // services read so far are dropped.
    try {
      result.push_back({owned_strings(service[first]), owned_strings(service[first + 1])});
    } catch (const std::bad_alloc&) {
      return Error{"Invalid bootstrap registry", "out of memory", ErrorKind::InvalidAnswer};
    }
  }
  return result;
}

std::vector<std::string> find_service(const std::vector<BootstrapService>& services,
                                      const RdapQuery& query) {
  const BootstrapService* service = nullptr;
  switch (query.kind) {
    case RdapKind::Domain:
      service = find_domain(services, query.domain);
      break;
    case RdapKind::Ipv4:
    case RdapKind::Ipv6:
      service = find_block(services, query.addresses, parse_address_range);
      break;
    case RdapKind::Autnum:
      // The single number becomes a range of one, so the same containment test serves it.
      service = find_block(services, NumberRange::as_numbers(query.asn, query.asn), parse_as_range);
      break;
    case RdapKind::Entity:
      service = find_tag(services, query.tags);
      break;
  }
  return service ? service->urls : std::vector<std::string>{};
}

}  // namespace regscope
