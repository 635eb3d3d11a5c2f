#include "fields/rdap_fields.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "fields/epp_status.hpp"
#include "fields/field_values.hpp"
#include "fields/registry_date.hpp"
#include "json/json_members.hpp"
#include "json/rdap_events.hpp"
#include "text/ascii.hpp"

namespace regscope {
namespace {

using nlohmann::json;

// Registrars nest the abuse contact inside their own entity; deeper nesting
// carries nothing scripts look for, and bounds the walk.
constexpr int DEEPEST_ENTITY = 3;

// Roles as written: scripts rely on the registry's own spelling.
bool has_role(const json& entity, std::string_view role) {
  return std::ranges::count(strings_of(array_member(entity, "roles")), role) > 0;
}

// A jCard property ([name, parameters, type, value]) of an entity, with the
// pointer to it.
struct VcardProperty {
  const json* property;
  std::string pointer;
};

std::optional<VcardProperty> vcard_property(const json& entity, const std::string& at,
                                            std::string_view name) {
  const json* properties = jcard_properties(entity);
  if (!properties) return std::nullopt;
  for (size_t i = 0; i < properties->size(); ++i) {
    const json& property = (*properties)[i];
    if (!is_jcard_property(property) || property[0].get_ref<const std::string&>() != name) {
      continue;
    }
    return VcardProperty{&property, at + "/vcardArray/1/" + std::to_string(i)};
  }
  return std::nullopt;
}

// The text value of a jCard property: the value itself, or the first item
// of a structured one ("org" may be ["Example Inc.", "Sales"]).
std::optional<std::pair<std::string, std::string>> vcard_text(const json& entity,
                                                              const std::string& at,
                                                              std::string_view name) {
  const auto found = vcard_property(entity, at, name);
  if (!found) return std::nullopt;
  const json& value = (*found->property)[3];
  if (value.is_string()) return std::pair{value.get<std::string>(), found->pointer + "/3"};
  if (value.is_array() && !value.empty() && value[0].is_string()) {
    return std::pair{value[0].get<std::string>(), found->pointer + "/3/0"};
  }
  return std::nullopt;
}

class Reader {
 public:
  Reader(size_t index, FoundFields& found) : index_(index), found_(found) {}

  void set(std::string_view path, const std::optional<std::string>& value,
           const std::string& pointer) {
    if (value) set_field(found_, path, *value, pointer_source(index_, pointer));
  }

  void text(std::string_view path, const json& object, const std::string& at, const char* name) {
    if (const std::string* value = json_string(object, name)) {
      set(path, text_value(*value), at + "/" + name);
    }
  }

  void number(std::string_view path, const json& object, const char* name) {
    const json* value = json_member(object, name);
    if (value && value->is_number_unsigned()) {
      set_field(found_, path, *value, pointer_source(index_, std::string("/") + name));
    }
  }

  void events(const json& answer) {
    const json& events = array_member(answer, "events");
    for (size_t i = 0; i < events.size(); ++i) {
      const std::string* action = json_string(events[i], "eventAction");
      const std::string* date = json_string(events[i], "eventDate");
      if (!action || !date) continue;
      for (const RdapEventAction& known : RDAP_EVENT_ACTIONS) {
        if (known.field_path.empty() || *action != known.action) continue;
        set(known.field_path, parse_registry_date(*date),
            "/events/" + std::to_string(i) + "/eventDate");
      }
    }
  }

  void statuses(const json& answer) {
    const json& status = array_member(answer, "status");
    for (size_t i = 0; i < status.size(); ++i) {
      if (!status[i].is_string()) continue;
      const std::string& written = status[i].get_ref<const std::string&>();
      auto value = epp_status(written);
      if (!value) value = text_value(written);
      if (value) {
        append_field(found_, "status", *value,
                     pointer_source(index_, "/status/" + std::to_string(i)));
      }
    }
  }

  void nameservers(const json& answer) {
    const json& servers = array_member(answer, "nameservers");
    for (size_t i = 0; i < servers.size(); ++i) {
      const std::string* name = json_string(servers[i], "ldhName");
      const auto host = name ? host_value(*name) : std::nullopt;
      if (host) {
        append_field(found_, "nameservers", *host,
                     pointer_source(index_, "/nameservers/" + std::to_string(i) + "/ldhName"));
      }
    }
  }

  void dnssec(const json& answer) {
    const json* secure = json_member(answer, "secureDNS");
    const json* signed_ = secure ? json_member(*secure, "delegationSigned") : nullptr;
    if (signed_ && signed_->is_boolean()) {
      set_field(found_, "dnssec", *signed_, pointer_source(index_, "/secureDNS/delegationSigned"));
    }
  }

  // The entities of `object` at `at`, and theirs, by role.
  void entities(const json& object, const std::string& at, std::string_view organization_path,
                int depth) {
    const json& list = array_member(object, "entities");
    if (depth > DEEPEST_ENTITY) return;
    for (size_t i = 0; i < list.size(); ++i) {
      const json& entity = list[i];
      const std::string pointer = at + "/entities/" + std::to_string(i);
      if (has_role(entity, "registrar")) registrar(entity, pointer);
      if (has_role(entity, "abuse")) abuse(entity, pointer);
      if (has_role(entity, "registrant")) registrant(entity, pointer, organization_path);
      entities(entity, pointer, organization_path, depth + 1);
    }
  }

 private:
  void registrar(const json& entity, const std::string& at) {
    if (const auto name = vcard_text(entity, at, "fn")) {
      set("registrar", text_value(name->first), name->second);
    }
    const json& ids = array_member(entity, "publicIds");
    for (size_t i = 0; i < ids.size(); ++i) {
      if (string_member(ids[i], "type") != "IANA Registrar ID") continue;
      text("registrar_iana_id", ids[i], at + "/publicIds/" + std::to_string(i), "identifier");
    }
  }

  void abuse(const json& entity, const std::string& at) {
    if (const auto email = vcard_text(entity, at, "email")) {
      set("abuse_email", email_value(email->first), email->second);
    }
    if (const auto tel = vcard_text(entity, at, "tel")) {
      std::string_view number = tel->first;
      if (number.substr(0, 4) == "tel:") number.remove_prefix(4);
      set("abuse_phone", phone_value(number), tel->second);
    }
  }

  void registrant(const json& entity, const std::string& at, std::string_view organization_path) {
    auto name = vcard_text(entity, at, "org");
    const auto kind = vcard_text(entity, at, "kind");
    // A registrant that is an organisation gives its name as "fn".
    if (!name && kind && kind->first == "org") name = vcard_text(entity, at, "fn");
    if (!name && organization_path != "registrant_organization")
      name = vcard_text(entity, at, "fn");
    if (name) set(organization_path, text_value(name->first), name->second);
    if (organization_path != "registrant_organization") return;
    if (const auto adr = vcard_property(entity, at, "adr")) {
      const json& parameters = (*adr->property)[1];
      if (const std::string* cc = json_string(parameters, "cc")) {
        set("registrant_country", text_value(*cc), adr->pointer + "/1/cc");
      } else if ((*adr->property)[3].is_array() && (*adr->property)[3].size() > 6 &&
                 (*adr->property)[3][6].is_string()) {
        set("registrant_country", text_value((*adr->property)[3][6].get<std::string>()),
            adr->pointer + "/3/6");
      }
    }
  }

  size_t index_;
  FoundFields& found_;
};

}  // namespace

FoundFields rdap_fields(const json& answer, size_t answer_index, std::string_view asked_class) {
  FoundFields found;
  const std::string* object_class = json_string(answer, "objectClassName");
  if (!object_class && json_member(answer, "errorCode")) return found;
  Reader read(answer_index, found);
  const std::string kind =
      ascii_lower(object_class ? std::string_view(*object_class) : asked_class);
  if (kind == "domain") {
    if (const std::string* name = json_string(answer, "ldhName")) {
      read.set("name", domain_value(*name), "/ldhName");
    } else if (const std::string* unicode = json_string(answer, "unicodeName")) {
      read.set("name", domain_value(*unicode), "/unicodeName");
    }
    read.entities(answer, "", "registrant_organization", 0);
    read.events(answer);
    read.statuses(answer);
    read.nameservers(answer);
    read.dnssec(answer);
  } else if (kind == "ip network") {
    read.text("network/start", answer, "", "startAddress");
    read.text("network/end", answer, "", "endAddress");
    const json& cidrs = array_member(answer, "cidr0_cidrs");
    for (size_t i = 0; i < cidrs.size(); ++i) {
      const json& cidr = cidrs[i];
      const std::string* prefix = json_string(cidr, "v4prefix");
      if (!prefix) prefix = json_string(cidr, "v6prefix");
      const json* length = json_member(cidr, "length");
      if (!prefix || !length || !length->is_number_unsigned()) continue;
      const auto prefixes = cidr_values(*prefix + "/" + std::to_string(length->get<unsigned>()));
      if (prefixes.empty()) continue;
      append_field(found, "network/cidr", prefixes.front(),
                   pointer_source(answer_index, "/cidr0_cidrs/" + std::to_string(i)));
    }
    read.text("network/name", answer, "", "name");
    read.text("network/type", answer, "", "type");
    read.text("network/country", answer, "", "country");
    read.text("network/parent", answer, "", "parentHandle");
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
