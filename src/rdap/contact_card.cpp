/*
 * Turns the contact data of an RDAP entity into one flat ContactCard, whichever of two JSON forms
 * carries it: a jCard array or a JSContact object. read_contact_card picks the form and hands the
 * card to read_jcard or read_jscontact, which fill the same fields and use the same keys for name
 * parts. Both readers reach into the JSON through small helpers that answer null or empty text for
 * a missing or wrongly typed value, so malformed input leaves gaps in the card instead of
 * throwing. Blank texts are dropped on the way into the card's lists.
 */
#include "rdap/contact_card.hpp"

#include "text/ascii.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

using Json = nlohmann::json;

// Bounds the keys that safe_key builds, since property names come from the answer and can have any
// length.
constexpr size_t MAX_KEY_BYTES = 64;

// Accepts any JSON value, so lookups can be chained without checking types first. The pointer
// refers into `object` and is valid only while that stays alive and unmodified.
const Json* member(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

// A missing key, a value of another type and an empty string all come back as empty text; callers
// use that to fall through to their next source.
std::string string_member(const Json& object, const char* key) {
  const Json* value = member(object, key);
  return value && value->is_string() ? value->get<std::string>() : std::string();
}

// `word` must be given in lower case, as only the JSON side is lowered. A string has to equal the
// word as a whole: "Fax" matches "fax", "voice,fax" does not.
bool holds_word(const Json& value, std::string_view word) {
  if (value.is_string()) return to_lower(value.get_ref<const std::string&>()) == word;
  if (!value.is_array()) return false;
  for (const Json& item : value) {
    if (item.is_string() && to_lower(item.get_ref<const std::string&>()) == word) return true;
  }
  return false;
}

// Trimming only decides whether the value is blank; what is stored keeps its surrounding spaces.
void add(std::vector<std::string>& list, std::string value) {
  if (!trim(value).empty()) list.push_back(std::move(value));
}

// A scalar value as text: strings unescaped, numbers and booleans written.
std::string scalar_text(const Json& value) {
  if (value.is_string()) return unescape_vcard_text(value.get_ref<const std::string&>());
  if (value.is_number_integer() || value.is_number_unsigned() || value.is_number_float() ||
      value.is_boolean()) {
    return value.dump();
  }
  // Null, objects and lists have no text here. The empty result is what makes `add` skip them,
  // lists nested too deeply included.
  return {};
}

// A value: a scalar, or the non-blank scalars of a structured value (one
// level of lists inside it included) joined by `separator`.
std::string value_text(const Json& value, std::string_view separator) {
  if (!value.is_array()) return scalar_text(value);
  std::vector<std::string> pieces;
  for (const Json& item : value) {
    if (item.is_array()) {
      for (const Json& inner : item) add(pieces, scalar_text(inner));
    } else {
      add(pieces, scalar_text(item));
    }
  }
  return join(pieces, separator);
}

// The components of one structured value, each a list of texts.
std::vector<std::string> component_texts(const Json& component) {
  std::vector<std::string> texts;
  if (component.is_array()) {
    for (const Json& item : component) add(texts, scalar_text(item));
  } else {
    add(texts, scalar_text(component));
  }
  return texts;
}

// Splits at either line-break character. In "a\r\nb" the "\r" ends "a", the "\n" ends an empty
// piece that `add` drops, and the end of the text ends "b".
void add_lines(std::vector<std::string>& lines, std::string_view text) {
  size_t start = 0;
  // Runs one step past the last character so that the end of the text closes the final line; the
  // size test in the next line must come first to keep that step from reading out of range.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\n' && text[i] != '\r') continue;
    add(lines, std::string(trim(text.substr(start, i - start))));
    start = i + 1;
  }
}

// --- jCard: ["vcard", [[name, params, type, value, ...], ...]]

constexpr size_t ADR_COUNTRY = 6;

ContactAddress jcard_address(const Json& params, const Json& value) {
  ContactAddress address;
  // The "cc" parameter takes precedence over the country component, which is used only when the
  // parameter is missing or empty.
  address.country = string_member(params, "cc");
  const Json* label = member(params, "label");
  if (label && label->is_string()) add_lines(address.lines, scalar_text(*label));
  if (value.is_array()) {
    // Post office box, extended address, street, locality, region, postal
    // code: lines of their own, unless a label already wrote them out.
    for (size_t i = 0; i < value.size(); ++i) {
      if (i == ADR_COUNTRY) {
        if (address.country.empty()) address.country = value_text(value[i], ", ");
        continue;
      }
      if (address.lines.empty() || !label) {
        // Unescaping can put line breaks into a component, so each text is split again before it
        // is stored.
        for (auto& text : component_texts(value[i])) add_lines(address.lines, text);
      }
    }
  } else if (!label) {
    add_lines(address.lines, scalar_text(value));
  }
  return address;
}

// The order is that of the components in a jCard "n" value, because read_jcard pairs the two by
// index.
constexpr const char* NAME_PARTS[] = {"family-name", "given-name", "additional-name", "name-prefix",
                                      "name-suffix"};

void read_jcard(const Json& properties, ContactCard& card) {
  for (const Json& property : properties) {
    // The four fixed places are indexed below without further checks, so a shorter property has to
    // be skipped here.
    if (!property.is_array() || property.size() < 4 || !property[0].is_string()) continue;
    const std::string name = to_lower(property[0].get_ref<const std::string&>());
    const Json& params = property[1];
    // A property may carry several values after its type.
    Json value = property[3];
    if (property.size() > 4) {
      // Values after the type are gathered into one list: ["title", {}, "text", "A", "B"] is read
      // as ["A", "B"] and ends up as "A B".
      value = Json::array();
      for (size_t i = 3; i < property.size(); ++i) value.push_back(property[i]);
    }
    // Skipped explicitly, or it would land among `others` through the last branch.
    if (name == "version") continue;
    if (name == "fn") {
      card.name = value_text(value, " ");
    } else if (name == "n") {
      if (!value.is_array()) {
        card.name_parts.emplace_back(NAME_PARTS[0], value_text(value, " "));
        continue;
      }
      // Stops at the shorter of the two lists. ["Doe", "Jane", "", "", ""] yields family-name
      // "Doe" and given-name "Jane"; the blank parts leave no entry.
      for (size_t i = 0; i < value.size() && i < std::size(NAME_PARTS); ++i) {
        std::string part = value_text(value[i], " ");
        if (!trim(part).empty()) card.name_parts.emplace_back(NAME_PARTS[i], std::move(part));
      }
    } else if (name == "kind") {
      card.kind = to_lower(value_text(value, " "));
    } else if (name == "org") {
      add(card.organisations, value_text(value, ", "));
    } else if (name == "title") {
      add(card.titles, value_text(value, " "));
    } else if (name == "role") {
      add(card.functions, value_text(value, " "));
    } else if (name == "adr") {
      ContactAddress address = jcard_address(params, value);
      if (!address.lines.empty() || !address.country.empty()) {
        card.addresses.push_back(std::move(address));
      }
    } else if (name == "email") {
      add(card.emails, value_text(value, " "));
    } else if (name == "tel") {
      std::string number = value_text(value, " ");
      // The prefix is tested on a lowered copy, so "TEL:" is removed as well; the 4 is the length
      // of "tel:".
      if (starts_with(to_lower(number), "tel:")) number.erase(0, 4);
      const Json* type = member(params, "type");
      // A number without a type, or with types that do not include "fax", counts as a phone.
      add(type && holds_word(*type, "fax") ? card.faxes : card.phones, std::move(number));
    } else if (name == "contact-uri") {
      add(card.contact_uris, value_text(value, " "));
    } else if (name == "url") {
      add(card.urls, value_text(value, " "));
    } else if (name == "lang") {
      add(card.languages, value_text(value, " "));
    } else {
      std::string text = value_text(value, "; ");
      // The property name is text from the answer, so it passes through safe_key before it serves
      // as a key.
      if (!trim(text).empty()) card.others.emplace_back(safe_key(name), std::move(text));
    }
  }
}

// --- JSContact: {"name": {...}, "organizations": {"id": {...}}, ...}

// The entries of a JSContact map ({"id": {...}}), or of a list.
std::vector<const Json*> entries_of(const Json& card, const char* key) {
  // The pointers refer into `card`, which must outlive them. Ids are dropped, and since
  // nlohmann::json sorts object keys, the entries of a map come in order of id, not in the order
  // they were sent.
  std::vector<const Json*> entries;
  const Json* map = member(card, key);
  if (!map || !(map->is_object() || map->is_array())) return entries;
  for (const Json& entry : *map) entries.push_back(&entry);
  return entries;
}

ContactAddress jscontact_address(const Json& address) {
  ContactAddress result;
  result.country = string_member(address, "countryCode");
  std::string country;
  if (const Json* components = member(address, "components");
      components && components->is_array()) {
    // Collects consecutive street parts until another kind of component ends the line. Number
    // "4321", name "Rue Somewhere", locality "Quebec" give the lines "4321 Rue Somewhere" and
    // "Quebec".
    std::string street;
    for (const Json& component : *components) {
      const std::string kind = to_lower(string_member(component, "kind"));
      const std::string value = unescape_vcard_text(string_member(component, "value"));
      if (kind == "country") {
        country = value;
      } else if (kind == "number" || kind == "name" || kind == "block" || kind == "building" ||
                 kind == "floor" || kind == "apartment" || kind == "room" || kind == "direction") {
        // Parts of one street line ("4321" "Rue Somewhere").
        if (!street.empty()) street += ' ';
        street += value;
      } else if (kind == "separator") {
        add(result.lines, std::move(street));
        // `street` has just been moved from; clearing it gives it a known, empty state for the
        // next line.
        street.clear();
      } else {
        // The pending street goes out first, so that lines keep the order of the components.
        add(result.lines, std::move(street));
        street.clear();
        add(result.lines, value);
      }
    }
    // Writes out a street that no later component ended.
    add(result.lines, std::move(street));
  }
  // Older drafts of the profile: named members.
  for (const char* key : {"street", "locality", "region", "postcode"}) {
    const Json* value = member(address, key);
    if (!value) continue;
    if (value->is_array()) {
      for (const Json& part : *value) {
        add(result.lines, part.is_object() ? string_member(part, "value") : scalar_text(part));
      }
    } else {
      add(result.lines, scalar_text(*value));
    }
  }
  if (country.empty()) country = string_member(address, "country");
  // The address written out as one text is only a fallback, as it would repeat lines already
  // gathered.
  if (result.lines.empty()) {
    for (const char* key : {"full", "fullAddress"})
      add_lines(result.lines, string_member(address, key));
  }
  // A country code wins; a country component comes next, and a plain "country" member last.
  if (result.country.empty()) result.country = country;
  return result;
}

void read_jscontact(const Json& card, ContactCard& out) {
  out.kind = to_lower(string_member(card, "kind"));
  if (const Json* name = member(card, "name")) {
    if (name->is_string()) out.name = name->get<std::string>();
    // The name may be a plain string or an object. For a string both string_member and entries_of
    // find nothing, so the steps written for objects do no harm.
    out.name = out.name.empty() ? string_member(*name, "full") : out.name;
    for (const Json* component : entries_of(*name, "components")) {
      const std::string kind = to_lower(string_member(*component, "kind"));
      std::string value = string_member(*component, "value");
      // Maps JSContact kinds to the keys read_jcard uses, so that users of the card see one
      // vocabulary. Components of other kinds are left out.
      const char* key = kind == "surname"      ? "family-name"
                        : kind == "given"      ? "given-name"
                        : kind == "given2"     ? "additional-name"
                        : kind == "title"      ? "name-prefix"
                        : kind == "credential" ? "name-suffix"
                                               : nullptr;
      if (key && !trim(value).empty()) out.name_parts.emplace_back(key, std::move(value));
    }
  }
  if (out.name.empty()) out.name = string_member(card, "fullName");
  for (const Json* organisation : entries_of(card, "organizations")) {
    add(out.organisations, organisation->is_string() ? organisation->get<std::string>()
                                                     : string_member(*organisation, "name"));
  }
  for (const Json* title : entries_of(card, "titles")) {
    // Titles and roles share one map and differ only by "kind"; an entry without a kind is a
    // title.
    const bool is_role = to_lower(string_member(*title, "kind")) == "role";
    add(is_role ? out.functions : out.titles, string_member(*title, "name"));
  }
  for (const Json* address : entries_of(card, "addresses")) {
    ContactAddress read = jscontact_address(*address);
    if (!read.lines.empty() || !read.country.empty()) out.addresses.push_back(std::move(read));
  }
  for (const Json* email : entries_of(card, "emails")) {
    add(out.emails,
        email->is_string() ? email->get<std::string>() : string_member(*email, "address"));
  }
  for (const Json* phone : entries_of(card, "phones")) {
    std::string number = string_member(*phone, "number");
    if (starts_with(to_lower(number), "tel:")) number.erase(0, 4);
    const Json* features = member(*phone, "features");
    // Features may be a map, where the presence of the "fax" key decides, or a word or list of
    // words.
    const bool fax = features && ((features->is_object() && member(*features, "fax")) ||
                                  holds_word(*features, "fax"));
    add(fax ? out.faxes : out.phones, std::move(number));
  }
  for (const auto* key : {"links", "onlineServices"}) {
    const Json* links = member(card, key);
    if (!links || !links->is_object()) continue;
    // Iterates with ids, unlike entries_of, because the id can itself mark a contact link:
    // "contact-form" is enough even when the link has no kind.
    for (const auto& [id, link] : links->items()) {
      const std::string kind = to_lower(string_member(link, "kind"));
      const bool contact = kind == "contact" || contains(to_lower(id), "contact");
      add(contact ? out.contact_uris : out.urls, string_member(link, "uri"));
    }
  }
  if (const Json* languages = member(card, "preferredLanguages");
      languages && languages->is_object()) {
    for (const auto& [id, language] : languages->items()) {
      const std::string tag = string_member(language, "language");
      // The tag may be a member of the entry or the map's own key: {"fr": {}} gives "fr".
      add(out.languages, tag.empty() ? id : tag);
    }
  }
  add(out.languages, string_member(card, "language"));
}

}  // namespace

std::string unescape_vcard_text(std::string_view text) {
  if (text.find('\\') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    // Consumes the escaped character together with its backslash, so an escaped backslash followed
    // by "n" gives a backslash and "n", not a line break.
    const char next = text[++i];
    if (next == 'n' || next == 'N') {
      out += '\n';
    } else if (next == ',' || next == ';' || next == '\\') {
      out += next;
    } else {
      // Unknown escapes stay whole, so no text is lost.
      out += '\\';
      out += next;
    }
  }
  return out;
}

// Works byte by byte: "X-Foo Bar" becomes "x-foo-bar", and each byte of a non-ASCII character
// becomes its own "-". Different names can therefore yield the same key.
std::string safe_key(std::string_view name) {
  std::string key;
  for (const char c : name) {
    if (key.size() == MAX_KEY_BYTES) break;
    const char lower = ascii_lower(c);
    const bool kept = (lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9') ||
                      lower == '-' || lower == '_' || lower == '.';
    key += kept ? lower : '-';
  }
  return key.empty() ? "unnamed" : key;
}

ContactCard read_contact_card(const Json& entity) {
  ContactCard card;
  const Json* jcard = member(entity, "vcardArray");
  // A jCard with a property list settles the matter, even if that list is empty; JSContact is
  // tried only when this shape is absent.
  if (jcard && jcard->is_array() && jcard->size() >= 2 && (*jcard)[1].is_array()) {
    read_jcard((*jcard)[1], card);
    return card;
  }
  for (const char* key : {"jscard", "jscard_0"}) {
    if (const Json* card_json = member(entity, key); card_json && card_json->is_object()) {
      read_jscontact(*card_json, card);
      return card;
    }
  }
  // With neither form present the caller gets an empty card, not an error.
  return card;
}

}  // namespace regscope
