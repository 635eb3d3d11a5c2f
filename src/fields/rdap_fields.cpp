#include "fields/rdap_fields.hpp"

#include <optional>
#include <string>

#include "fields/epp_status.hpp"
#include "fields/field_values.hpp"
#include "fields/registry_date.hpp"
#include "text/ascii.hpp"

namespace regscope {
namespace {

using nlohmann::json;

// Registrars nest the abuse contact inside their own entity; deeper nesting
// carries nothing scripts look for, and bounds the walk.
constexpr int DEEPEST_ENTITY = 3;

struct EventField {
  std::string_view action;
  std::string_view path;
};
constexpr EventField EVENT_FIELDS[] = {
    {"registration", "created"},
    {"last changed", "updated"},
    {"expiration", "expires"},
};

const json* member(const json& object, const char* name) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(name);
  return found == object.end() ? nullptr : &*found;
}

std::optional<std::string> string_member(const json& object, const char* name) {
  const json* value = member(object, name);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

bool has_role(const json& entity, std::string_view role) {
  const json* roles = member(entity, "roles");
  if (!roles || !roles->is_array()) return false;
  for (const auto& each : *roles) {
    if (each.is_string() && each.get<std::string>() == role) return true;
  }
  return false;
}

// A jCard property ([name, parameters, type, value]) of an entity, with the
// pointer to it.
struct VcardProperty {
  const json* property;
  std::string pointer;
};

std::optional<VcardProperty> vcard_property(const json& entity, const std::string& at,
                                            std::string_view name) {
  const json* vcard = member(entity, "vcardArray");
  if (!vcard || !vcard->is_array() || vcard->size() < 2 || !(*vcard)[1].is_array()) {
    return std::nullopt;
  }
  const json& properties = (*vcard)[1];
  for (size_t i = 0; i < properties.size(); ++i) {
    const json& property = properties[i];
    if (!property.is_array() || property.size() < 4 || !property[0].is_string()) continue;
    if (property[0].get<std::string>() != name) continue;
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
    if (auto value = string_member(object, name)) {
      set(path, text_value(*value), at + "/" + name);
    }
  }

  void number(std::string_view path, const json& object, const char* name) {
    const json* value = member(object, name);
    if (value && value->is_number_unsigned()) {
      set_field(found_, path, *value, pointer_source(index_, std::string("/") + name));
    }
  }

  void events(const json& answer) {
    const json* events = member(answer, "events");
    if (!events || !events->is_array()) return;
    for (size_t i = 0; i < events->size(); ++i) {
      const auto action = string_member((*events)[i], "eventAction");
      const auto date = string_member((*events)[i], "eventDate");
      if (!action || !date) continue;
      for (const auto& field : EVENT_FIELDS) {
        if (*action != field.action) continue;
        set(field.path, parse_registry_date(*date), "/events/" + std::to_string(i) + "/eventDate");
      }
    }
  }

  void statuses(const json& answer) {
    const json* status = member(answer, "status");
    if (!status || !status->is_array()) return;
    for (size_t i = 0; i < status->size(); ++i) {
      if (!(*status)[i].is_string()) continue;
      const std::string written = (*status)[i].get<std::string>();
      auto value = epp_status(written);
      if (!value) value = text_value(written);
      if (value) {
        append_field(found_, "status", *value,
                     pointer_source(index_, "/status/" + std::to_string(i)));
      }
    }
  }

  void nameservers(const json& answer) {
    const json* servers = member(answer, "nameservers");
    if (!servers || !servers->is_array()) return;
    for (size_t i = 0; i < servers->size(); ++i) {
      const auto name = string_member((*servers)[i], "ldhName");
      const auto host = name ? host_value(*name) : std::nullopt;
      if (host) {
        append_field(found_, "nameservers", *host,
                     pointer_source(index_, "/nameservers/" + std::to_string(i) + "/ldhName"));
      }
    }
  }

  void dnssec(const json& answer) {
    const json* secure = member(answer, "secureDNS");
    const json* signed_ = secure ? member(*secure, "delegationSigned") : nullptr;
    if (signed_ && signed_->is_boolean()) {
      set_field(found_, "dnssec", *signed_, pointer_source(index_, "/secureDNS/delegationSigned"));
    }
  }

  // The entities of `object` at `at`, and theirs, by role.
  void entities(const json& object, const std::string& at, std::string_view organization_path,
                int depth) {
    const json* list = member(object, "entities");
    if (!list || !list->is_array() || depth > DEEPEST_ENTITY) return;
    for (size_t i = 0; i < list->size(); ++i) {
      const json& entity = (*list)[i];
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
    const json* ids = member(entity, "publicIds");
    if (!ids || !ids->is_array()) return;
    for (size_t i = 0; i < ids->size(); ++i) {
      if (string_member((*ids)[i], "type") != "IANA Registrar ID") continue;
      text("registrar_iana_id", (*ids)[i], at + "/publicIds/" + std::to_string(i), "identifier");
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
      if (auto cc = string_member(parameters, "cc")) {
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

FoundFields rdap_fields(const json& answer, size_t answer_index) {
  FoundFields found;
  const auto object_class = string_member(answer, "objectClassName");
  if (!object_class) return found;
  Reader read(answer_index, found);
  const std::string kind = ascii_lower(*object_class);
  if (kind == "domain") {
    if (auto name = string_member(answer, "ldhName")) {
      read.set("name", domain_value(*name), "/ldhName");
    } else if (auto unicode = string_member(answer, "unicodeName")) {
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
    if (const json* cidrs = member(answer, "cidr0_cidrs"); cidrs && cidrs->is_array()) {
      for (size_t i = 0; i < cidrs->size(); ++i) {
        const json& cidr = (*cidrs)[i];
        auto prefix = string_member(cidr, "v4prefix");
        if (!prefix) prefix = string_member(cidr, "v6prefix");
        const json* length = member(cidr, "length");
        if (!prefix || !length || !length->is_number_unsigned()) continue;
        const auto prefixes = cidr_values(*prefix + "/" + std::to_string(length->get<unsigned>()));
        if (prefixes.empty()) continue;
        append_field(found, "network/cidr", prefixes.front(),
                     pointer_source(answer_index, "/cidr0_cidrs/" + std::to_string(i)));
      }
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
