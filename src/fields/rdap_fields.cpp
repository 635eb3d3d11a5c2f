/*
 * Turns one parsed RDAP answer into fields, each stored with a JSON pointer to the value it came
 * from. rdap_fields settles the kind of object first, then has a Reader go through the members
 * that matter for that kind. The Reader writes into the FoundFields it was given; strings pass
 * through a converter that may refuse them, and a refused value sets nothing. Contacts are found
 * by walking the entities by role, with the path for the organization handed down, as the same
 * walk serves domains, networks and AS numbers. Pointers are built from array positions, so the
 * loops count the elements they skip.
 */
#include "fields/rdap_fields.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "fields/epp_status.hpp"
#include "fields/field_values.hpp"
#include "fields/registry_date.hpp"
#include "json/contact_card.hpp"
#include "json/json_members.hpp"
#include "json/rdap_events.hpp"
#include "text/ascii.hpp"

namespace regscope {
namespace {

// Registrars nest the abuse contact inside their own entity; deeper nesting
// carries nothing scripts look for, and bounds the walk.
constexpr int DEEPEST_ENTITY = 3;

// Roles as written: scripts rely on the registry's own spelling.
bool has_role(JsonValue entity, std::string_view role) {
  return std::ranges::count(strings_of(array_member(entity, "roles")), role) > 0;
}

// Reads the parts of one answer into one FoundFields. It holds a reference to that object and must
// not outlive it.
class Reader {
 public:
  Reader(size_t index, FoundFields& found) : index_(index), found_(found) {}

  // Does nothing without a value, which lets callers pass a converter's result straight in.
  void set(std::string_view path, const std::optional<std::string>& value,
           const std::string& pointer) {
    if (value) set_field(found_, path, *value, pointer_source(index_, pointer));
  }

  // `at` is the pointer to `object`, empty for the answer itself: "startAddress" there gives
  // "/startAddress". The name is joined unescaped, so it must not contain a slash or a tilde.
  void text(std::string_view path, JsonValue object, const std::string& at, const char* name) {
    if (const auto value = json_string(object, name)) {
      set(path, text_value(*value), at + "/" + name);
    }
  }

  // For members of the answer itself only, as the pointer has nothing before the name.
  void number(std::string_view path, JsonValue object, const char* name) {
    if (const auto value = unsigned_member(object, name)) {
      set_field(found_, path, *value, pointer_source(index_, std::string("/") + name));
    }
  }

  void events(JsonValue answer) {
    size_t i = 0;
    for (const JsonValue event : array_member(answer, "events")) {
      // Taken before an event can be skipped, so it stays the position in the array as received:
      // if event 0 lacks its date, the next one is still /events/1.
      const size_t index = i++;
      const auto action = json_string(event, "eventAction");
      const auto date = json_string(event, "eventDate");
      if (!action || !date) continue;
      for (const RdapEventAction& known : RDAP_EVENT_ACTIONS) {
        // A known action with an empty path has no field here.
        if (known.field_path.empty() || *action != known.action) continue;
        set(known.field_path, parse_registry_date(*date),
            "/events/" + std::to_string(index) + "/eventDate");
      }
    }
  }

  void statuses(JsonValue answer) {
    size_t i = 0;
    for (const JsonValue status : array_member(answer, "status")) {
      const size_t index = i++;
      if (!status.is_string()) continue;
      const std::string_view written = status.string();
      auto value = epp_status(written);
      // A status without an EPP spelling is kept as cleaned text, so a registry's own statuses are
      // not lost.
      if (!value) value = text_value(written);
      if (value) {
        append_field(found_, "status", *value,
                     pointer_source(index_, "/status/" + std::to_string(index)));
      }
      // Ends the walk once the list can take no more, however long the array is.
      if (list_is_full(found_, "status")) break;
    }
  }

  void nameservers(JsonValue answer) {
    size_t i = 0;
    for (const JsonValue server : array_member(answer, "nameservers")) {
      const size_t index = i++;
      // Remembers which member gave the name, since the pointer ends with it. unicodeName is tried
      // only when ldhName gives no string, not when host_value refuses it.
      const char* member = "ldhName";
      auto name = json_string(server, member);
      if (!name) {
        member = "unicodeName";
        name = json_string(server, member);
      }
      const auto host = name ? host_value(*name) : std::nullopt;
      if (host) {
        append_field(
            found_, "nameservers", *host,
            pointer_source(index_, "/nameservers/" + std::to_string(index) + "/" + member));
      }
      if (list_is_full(found_, "nameservers")) break;
    }
  }

  void dnssec(JsonValue answer) {
    const JsonValue signed_ = json_member(json_member(answer, "secureDNS"), "delegationSigned");
    // False is recorded as well as true; without a boolean the field stays absent, so a script can
    // tell "not signed" from "not said".
    if (signed_.is_boolean()) {
      set_field(found_, "dnssec", signed_.boolean(),
                pointer_source(index_, "/secureDNS/delegationSigned"));
    }
  }

  // The entities of `object` at `at`, and theirs, by role.
  void entities(JsonValue object, const std::string& at, std::string_view organization_path,
                int depth) {
    // The answer's own entities are at depth 0, so four levels are read, 0 to 3.
    if (depth > DEEPEST_ENTITY) return;
    size_t i = 0;
    for (const JsonValue entity : array_member(object, "entities")) {
      const std::string pointer = at + "/entities/" + std::to_string(i++);
      // Separate checks, not a chain: an entity with several of these roles is read once for each.
      if (has_role(entity, "registrar")) registrar(entity, pointer);
      if (has_role(entity, "abuse")) abuse(entity, pointer);
      if (has_role(entity, "registrant")) registrant(entity, pointer, organization_path);
      // Nested contacts extend the pointer, as in /entities/1/entities/0.
      entities(entity, pointer, organization_path, depth + 1);
    }
  }

 private:
  // The first value of a card's list, with its pointer.
  static std::optional<std::pair<std::string, std::string>> first(
      const std::vector<std::string>& values, const std::vector<std::string>& pointers) {
    // The two lists run in parallel, one pointer for each value, so this check has to cover both.
    if (values.empty()) return std::nullopt;
    return std::pair{values.front(), pointers.front()};
  }

  // The card is the one the text shows: jCard or JSContact alike.
  void registrar(JsonValue entity, const std::string& at) {
    const ContactCard card = read_contact_card(entity);
    // The card's pointers start at the entity; `at` in front makes them start at the answer.
    if (!card.name.empty()) set("registrar", text_value(card.name), at + card.name_at);
    // A card with an organisation and no name says who the registrar is
    // there.
    if (const auto organisation = first(card.organisations, card.organisations_at)) {
      set("registrar", text_value(organisation->first), at + organisation->second);
    }
    size_t i = 0;
    for (const JsonValue id : array_member(entity, "publicIds")) {
      const size_t index = i++;
      // Identifiers of other types are skipped but still counted in the index.
      if (string_member(id, "type") != "IANA Registrar ID") continue;
      text("registrar_iana_id", id, at + "/publicIds/" + std::to_string(index), "identifier");
    }
  }

  void abuse(JsonValue entity, const std::string& at) {
    const ContactCard card = read_contact_card(entity);
    // Only the first address is tried, and below only the first phone: if the converter refuses
    // it, the next one is not used instead.
    if (const auto email = first(card.emails, card.emails_at)) {
      set("abuse_email", email_value(email->first), at + email->second);
    }
    if (const auto phone = first(card.phones, card.phones_at)) {
      set("abuse_phone", phone_value(phone->first), at + phone->second);
    }
  }

  void registrant(JsonValue entity, const std::string& at, std::string_view organization_path) {
    const ContactCard card = read_contact_card(entity);
    auto name = first(card.organisations, card.organisations_at);
    // A registrant that is an organisation gives its name as "fn"; so, for
    // a network or AS number, does whoever holds it.
    if (!name && !card.name.empty() &&
        (card.kind == "org" || organization_path != "registrant_organization")) {
      // For example, a domain registrant's card with a name, no organization and a kind other than
      // "org" sets nothing, while the same card on a network gives its name.
      name = std::pair{card.name, card.name_at};
    }
    if (name) set(organization_path, text_value(name->first), at + name->second);
    // Networks and AS numbers stop here: their country is a member of the answer itself, which
    // rdap_fields reads.
    if (organization_path != "registrant_organization") return;
    for (const ContactAddress& address : card.addresses) {
      if (address.country.empty()) continue;
      set("registrant_country", text_value(address.country), at + address.country_at);
      // The first address with a country decides, even if text_value refuses it.
      break;
    }
  }

  // The answer's position in the document, which goes into each source.
  size_t index_;
  FoundFields& found_;
};

}  // namespace

FoundFields rdap_fields(JsonValue answer, size_t answer_index, std::string_view asked_class) {
  FoundFields found;
  const auto object_class = json_string(answer, "objectClassName");
  // An errorCode ends the reading only when the answer names no class; one that names its class is
  // read on.
  if (!object_class && json_member(answer, "errorCode")) return found;
  Reader read(answer_index, found);
  // Lower case makes "Domain" count as "domain". A class without a branch below gives no fields.
  const std::string kind = ascii_lower(object_class ? *object_class : asked_class);
  if (kind == "domain") {
    if (const auto name = json_string(answer, "ldhName")) {
      read.set("name", domain_value(*name), "/ldhName");
    } else if (const auto unicode = json_string(answer, "unicodeName")) {
      read.set("name", domain_value(*unicode), "/unicodeName");
    }
    // The empty pointer stands for the answer itself, and 0 starts the depth count.
    read.entities(answer, "", "registrant_organization", 0);
    read.events(answer);
    read.statuses(answer);
    read.nameservers(answer);
    read.dnssec(answer);
  } else if (kind == "ip network") {
    read.text("network/start", answer, "", "startAddress");
    read.text("network/end", answer, "", "endAddress");
    size_t i = 0;
    for (const JsonValue cidr : array_member(answer, "cidr0_cidrs")) {
      const size_t index = i++;
      auto prefix = json_string(cidr, "v4prefix");
      if (!prefix) prefix = json_string(cidr, "v6prefix");
      const auto length = unsigned_member(cidr, "length");
      if (!prefix || !length) continue;
      // Read as an unsigned int, as it always was.
      const auto prefixes =
          cidr_values(std::string(*prefix) + "/" + std::to_string(static_cast<unsigned>(*length)));
      // An entry describes one prefix, so the first of the list is taken; an empty list means that
      // the joined text was not accepted.
      if (prefixes.empty()) continue;
      append_field(found, "network/cidr", prefixes.front(),
                   pointer_source(answer_index, "/cidr0_cidrs/" + std::to_string(index)));
    }
    read.text("network/name", answer, "", "name");
    read.text("network/type", answer, "", "type");
    read.text("network/country", answer, "", "country");
    read.text("network/parent", answer, "", "parentHandle");
    // This path also tells registrant() that a card's name will do where it lists no organization.
    read.entities(answer, "", "network/organization", 0);
  } else if (kind == "autnum") {
    read.number("autnum/start", answer, "startAutnum");
    read.number("autnum/end", answer, "endAutnum");
    read.text("autnum/name", answer, "", "name");
    read.text("autnum/country", answer, "", "country");
    read.entities(answer, "", "autnum/organization", 0);
  }
  return found;
}

}  // namespace regscope
