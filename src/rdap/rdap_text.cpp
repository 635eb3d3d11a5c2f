#include "rdap/rdap_text.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <new>
#include <optional>

#include "hyperlink/registry.hpp"
#include "rdap/bounded_json.hpp"
#include "rdap/rir_servers.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

using Json = nlohmann::json;

// Values start in this column, as in the registries' own WHOIS answers.
constexpr size_t VALUE_COLUMN = 16;
// Entities nest (a registrar's abuse contact, an organisation's contacts);
// a hostile answer could nest them without end.
constexpr int MAX_ENTITY_DEPTH = 8;

const Json* member(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

std::string_view string_member(const Json& object, const char* key) {
  const Json* value = member(object, key);
  return value && value->is_string() ? std::string_view(value->get_ref<const std::string&>())
                                     : std::string_view();
}

// An array member, or an empty array when absent or of another type.
const Json& array_member(const Json& object, const char* key) {
  static const Json EMPTY = Json::array();
  const Json* value = member(object, key);
  return value && value->is_array() ? *value : EMPTY;
}

std::optional<uint64_t> unsigned_member(const Json& object, const char* key) {
  const Json* value = member(object, key);
  if (!value) return std::nullopt;
  if (value->is_number_unsigned()) return value->get<uint64_t>();
  if (value->is_number_integer() && value->get<int64_t>() >= 0) {
    return static_cast<uint64_t>(value->get<int64_t>());
  }
  return std::nullopt;
}

std::vector<std::string_view> strings_of(const Json& array) {
  std::vector<std::string_view> strings;
  if (!array.is_array()) return strings;
  for (const Json& item : array) {
    if (item.is_string()) strings.emplace_back(item.get_ref<const std::string&>());
  }
  return strings;
}

bool has_string(const Json& array, std::string_view wanted) {
  for (const std::string_view item : strings_of(array)) {
    if (to_lower(item) == wanted) return true;
  }
  return false;
}

// The text's lines, split at any line break, each trimmed; empty ones
// dropped.
std::vector<std::string_view> value_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\n' && text[i] != '\r') continue;
    const std::string_view line = trim(text.substr(start, i - start));
    if (!line.empty()) lines.push_back(line);
    start = i + 1;
  }
  return lines;
}

// One line of a value as it may be printed: an RDAP answer has no colours
// of its own, so ESC is made visible here even before a colour sequence,
// which the output pipeline's neutralising would let through. Tabs would
// shift the columns.
std::string clean_line(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  for (const char c : line) {
    if (c == '\x1b') {
      out += "^[";
    } else if (c == '\t') {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

class TextWriter {
 public:
  // "key:" padded to the value column, then the value; one such line for
  // each line of a multi-line value. Nothing for an empty value.
  void field(std::string_view key, std::string_view value) {
    for (const std::string_view line : value_lines(value)) {
      const size_t start = out_.size();
      out_ += key;
      out_ += ':';
      const size_t used = out_.size() - start;
      out_.append(used < VALUE_COLUMN ? VALUE_COLUMN - used : 1, ' ');
      out_ += clean_line(line);
      out_ += '\n';
      block_open_ = true;
    }
  }

  void comment(std::string_view text) {
    for (const std::string_view line : value_lines(text)) {
      out_ += "% ";
      out_ += clean_line(line);
      out_ += '\n';
      block_open_ = true;
    }
  }

  // Closes the current block with a blank line, if anything was written
  // since the last one.
  void end_block() {
    if (!block_open_) return;
    out_ += '\n';
    block_open_ = false;
  }

  std::string take() {
    while (!out_.empty() && out_.back() == '\n') out_.pop_back();
    return std::move(out_);
  }

 private:
  std::string out_;
  bool block_open_ = false;
};

// --- vCard (jCard, RFC 7095): ["vcard", [[name, params, type, value...], ...]]

struct Contact {
  std::string kind;
  std::string name;
  std::string organisation;
  std::vector<std::string> address;
  std::vector<std::string> emails;
  std::vector<std::string> phones;
  std::vector<std::string> faxes;
};

// A property value: a string, or the non-blank strings of a structured
// value (one level of lists inside it included) joined by `separator`.
std::string property_text(const Json& value, std::string_view separator) {
  if (value.is_string()) return value.get<std::string>();
  std::vector<std::string> pieces;
  const auto take = [&](std::string_view piece) {
    if (!trim(piece).empty()) pieces.emplace_back(piece);
  };
  if (value.is_array()) {
    for (const Json& item : value) {
      if (item.is_string()) take(item.get_ref<const std::string&>());
      for (const std::string_view part : strings_of(item)) take(part);
    }
  }
  return join(pieces, separator);
}

std::vector<std::string> address_lines(const Json& params, const Json& value) {
  std::vector<std::string> lines;
  // A label holds the whole address as it is written on an envelope.
  if (const std::string_view label = string_member(params, "label"); !label.empty()) {
    for (const std::string_view line : value_lines(label)) lines.emplace_back(line);
    return lines;
  }
  if (!value.is_array()) {
    if (value.is_string()) lines.push_back(value.get<std::string>());
    return lines;
  }
  // Post office box, extended address, street, locality, region, postal
  // code, country: each a line of its own when present.
  for (const Json& component : value) {
    const std::string text = property_text(component, ", ");
    if (!trim(text).empty()) lines.push_back(text);
  }
  return lines;
}

bool is_fax(const Json& params) {
  const Json* type = member(params, "type");
  if (!type) return false;
  if (type->is_string()) return to_lower(type->get<std::string>()) == "fax";
  return has_string(*type, "fax");
}

std::string phone_text(std::string value) {
  if (starts_with(to_lower(value), "tel:")) value.erase(0, 4);
  return value;
}

Contact read_vcard(const Json& entity) {
  Contact contact;
  const Json* card = member(entity, "vcardArray");
  if (!card || !card->is_array() || card->size() < 2 || !(*card)[1].is_array()) return contact;
  for (const Json& property : (*card)[1]) {
    if (!property.is_array() || property.size() < 4 || !property[0].is_string()) continue;
    const std::string name = to_lower(property[0].get<std::string>());
    const Json& params = property[1];
    const Json& value = property[3];
    if (name == "fn") {
      contact.name = property_text(value, " ");
    } else if (name == "kind") {
      contact.kind = to_lower(property_text(value, " "));
    } else if (name == "org") {
      contact.organisation = property_text(value, ", ");
    } else if (name == "adr") {
      for (auto& line : address_lines(params, value)) contact.address.push_back(std::move(line));
    } else if (name == "email") {
      contact.emails.push_back(property_text(value, " "));
    } else if (name == "tel") {
      auto& list = is_fax(params) ? contact.faxes : contact.phones;
      list.push_back(phone_text(property_text(value, " ")));
    }
  }
  return contact;
}

// The key that names a contact, as RPSL names its objects.
std::string_view name_key(const Contact& contact) {
  if (contact.kind == "org") return "org-name";
  if (contact.kind == "group") return "role";
  return "person";
}

// --- common members

void write_status(TextWriter& out, const Json& object) {
  for (const std::string_view status : strings_of(array_member(object, "status"))) {
    out.field("status", status);
  }
}

struct EventKey {
  std::string_view action;
  std::string_view key;
};
constexpr EventKey EVENT_KEYS[] = {
    {"registration", "created"},
    {"expiration", "expires"},
    {"last changed", "last-modified"},
};

void write_events(TextWriter& out, const Json& object) {
  const Json& events = array_member(object, "events");
  for (const auto& [action, key] : EVENT_KEYS) {
    for (const Json& event : events) {
      if (to_lower(string_member(event, "eventAction")) == action) {
        out.field(key, string_member(event, "eventDate"));
      }
    }
  }
}

void write_remarks(TextWriter& out, const Json& object) {
  for (const Json& remark : array_member(object, "remarks")) {
    out.field("remarks", string_member(remark, "title"));
    for (const std::string_view line : strings_of(array_member(remark, "description"))) {
      out.field("remarks", line);
    }
  }
}

void write_notices(TextWriter& out, const Json& object) {
  for (const Json& notice : array_member(object, "notices")) {
    out.comment(string_member(notice, "title"));
    for (const std::string_view line : strings_of(array_member(notice, "description"))) {
      out.comment(line);
    }
    out.end_block();
  }
}

// --- entities

bool is_registrar(const Json& entity) {
  return has_string(array_member(entity, "roles"), "registrar");
}

void write_entity(TextWriter& out, const Json& entity, int depth, bool skip_registrar) {
  if (depth > MAX_ENTITY_DEPTH || !entity.is_object()) return;
  if (skip_registrar && is_registrar(entity)) return;
  const Contact contact = read_vcard(entity);
  out.field("nic-hdl", string_member(entity, "handle"));
  out.field("roles", property_text(array_member(entity, "roles"), ", "));
  out.field(name_key(contact), contact.name);
  out.field("organisation", contact.organisation);
  for (const auto& line : contact.address) out.field("address", line);
  for (const auto& email : contact.emails) out.field("e-mail", email);
  for (const auto& phone : contact.phones) out.field("phone", phone);
  for (const auto& fax : contact.faxes) out.field("fax-no", fax);
  write_remarks(out, entity);
  out.end_block();
  for (const Json& inner : array_member(entity, "entities")) {
    write_entity(out, inner, depth + 1, skip_registrar);
  }
}

// --- domains

std::string iana_registrar_id(const Json& registrar) {
  for (const Json& id : array_member(registrar, "publicIds")) {
    if (to_lower(string_member(id, "type")) == "iana registrar id") {
      return std::string(string_member(id, "identifier"));
    }
  }
  return {};
}

void write_registrar(TextWriter& out, const Json& domain) {
  for (const Json& entity : array_member(domain, "entities")) {
    if (!is_registrar(entity)) continue;
    out.field("registrar", read_vcard(entity).name);
    out.field("registrar iana id", iana_registrar_id(entity));
    for (const Json& inner : array_member(entity, "entities")) {
      if (!has_string(array_member(inner, "roles"), "abuse")) continue;
      const Contact abuse = read_vcard(inner);
      for (const auto& email : abuse.emails) out.field("abuse-mailbox", email);
      for (const auto& phone : abuse.phones) out.field("abuse-phone", phone);
    }
    return;
  }
}

void write_domain(TextWriter& out, const Json& domain) {
  write_status(out, domain);
  for (const Json& server : array_member(domain, "nameservers")) {
    std::string_view name = string_member(server, "ldhName");
    if (name.empty()) name = string_member(server, "unicodeName");
    out.field("nserver", name);
  }
  if (const Json* dns = member(domain, "secureDNS")) {
    if (const Json* is_signed = member(*dns, "delegationSigned");
        is_signed && is_signed->is_boolean()) {
      out.field("dnssec", is_signed->get<bool>() ? "signedDelegation" : "unsigned");
    }
  }
  write_events(out, domain);
  write_registrar(out, domain);
}

// --- networks and AS numbers

void write_network(TextWriter& out, const Json& network) {
  const std::string_view start = string_member(network, "startAddress");
  const std::string_view end = string_member(network, "endAddress");
  const bool v6 = to_lower(string_member(network, "ipVersion")) == "v6" || contains(start, ":");
  if (!start.empty() || !end.empty()) {
    out.field(v6 ? "inet6num" : "inetnum", std::string(start) + " - " + std::string(end));
  }
  for (const Json& cidr : array_member(network, "cidr0_cidrs")) {
    std::string_view prefix = string_member(cidr, "v4prefix");
    if (prefix.empty()) prefix = string_member(cidr, "v6prefix");
    const auto length = unsigned_member(cidr, "length");
    if (!prefix.empty() && length) {
      out.field("cidr", std::string(prefix) + "/" + std::to_string(*length));
    }
  }
  out.field("type", string_member(network, "type"));
  out.field("country", string_member(network, "country"));
  out.field("parent", string_member(network, "parentHandle"));
  write_status(out, network);
  write_events(out, network);
}

void write_autnum(TextWriter& out, const Json& autnum) {
  auto first = unsigned_member(autnum, "startAutnum");
  auto last = unsigned_member(autnum, "endAutnum");
  if (!first) first = last;
  if (!last) last = first;
  if (first && *first == *last) {
    out.field("aut-num", "AS" + std::to_string(*first));
  } else if (first) {
    out.field("as-block", "AS" + std::to_string(*first) + " - AS" + std::to_string(*last));
  }
  out.field("type", string_member(autnum, "type"));
  out.field("country", string_member(autnum, "country"));
  write_status(out, autnum);
  write_events(out, autnum);
}

std::string_view object_name_key(std::string_view object_class) {
  if (object_class == "domain") return "domain";
  if (object_class == "ip network") return "netname";
  if (object_class == "autnum") return "as-name";
  return "name";
}

std::vector<std::string> related_links(const Json& object) {
  std::vector<std::string> links;
  for (const Json& link : array_member(object, "links")) {
    if (to_lower(string_member(link, "rel")) != "related") continue;
    if (to_lower(string_member(link, "type")) != "application/rdap+json") continue;
    const std::string_view href = string_member(link, "href");
    if (!href.empty()) links.emplace_back(href);
  }
  return links;
}

RdapDocument convert(const Json& object, std::string_view source_url) {
  RdapDocument document;
  document.object_class = to_lower(string_member(object, "objectClassName"));
  const std::string_view object_class = document.object_class;
  const bool is_domain = object_class == "domain";

  TextWriter out;
  out.field("handle", string_member(object, "handle"));
  if (is_domain) {
    out.field("domain", string_member(object, "ldhName"));
    out.field("unicode-name", string_member(object, "unicodeName"));
  } else if (object_class == "entity") {
    out.field("name", read_vcard(object).name);
  } else {
    out.field(object_name_key(object_class), string_member(object, "name"));
  }
  out.field("class", string_member(object, "objectClassName"));
  if (is_domain) {
    write_domain(out, object);
  } else if (object_class == "ip network") {
    write_network(out, object);
  } else if (object_class == "autnum") {
    write_autnum(out, object);
  } else {
    write_status(out, object);
    write_events(out, object);
  }
  write_remarks(out, object);
  if (const auto rir = rir_of_rdap_url(source_url)) out.field("source", rir_source_name(*rir));
  out.end_block();

  for (const Json& entity : array_member(object, "entities")) {
    write_entity(out, entity, 1, is_domain);
  }
  write_notices(out, object);
  out.field("rdap-source", source_url);

  document.text = out.take();
  if (is_domain) document.related_links = related_links(object);
  return document;
}

}  // namespace

Result<RdapDocument> convert_rdap_answer(std::string_view json, std::string_view source_url) {
  auto parsed = parse_bounded_json(json);
  if (!parsed) return Error{"Invalid RDAP answer", parsed.error().cause};
  const Json& object = parsed.value();
  if (string_member(object, "objectClassName").empty()) {
    return Error{"Invalid RDAP answer", "not an RDAP object: no objectClassName"};
  }
  try {
    return convert(object, source_url);
  } catch (const Json::exception& error) {
    // Every access checks its type first; this only keeps a slip from
    // escaping the module.
    return Error{"Invalid RDAP answer", error.what()};
  } catch (const std::bad_alloc&) {
    return Error{"Invalid RDAP answer", "out of memory"};
  }
}

}  // namespace regscope
