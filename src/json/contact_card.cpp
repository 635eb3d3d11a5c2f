/*
 * Reads the contact details of an RDAP entity into one ContactCard, whether they are written as
 * jCard or as JSContact. read_contact_card picks the format and hands the card to read_jcard or
 * read_jscontact, which fill the same fields, so a user of the card need not know which it was.
 * Beside some values the readers keep a JSON pointer, counted from the entity, to where the value
 * was read. The small helpers at the top drop blank texts, so the lists built through them hold no
 * empty entries.
 */
#include "json/contact_card.hpp"

#include "json/json_members.hpp"
#include "text/ascii.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

// Longest key that safe_key makes from a property name, which comes from the server.
constexpr size_t MAX_KEY_BYTES = 64;

// A string member as a value of the card: empty when absent or not a
// string.
std::string text_member(JsonValue object, std::string_view key) {
  // The copy lets the card outlive the parsed document.
  return std::string(string_member(object, key));
}

// Only the test trims: a value that is kept keeps its outer white space.
void add(std::vector<std::string>& list, std::string value) {
  if (!trim(value).empty()) list.push_back(std::move(value));
}

// A value with where it was read, when it is not blank.
void add_at(std::vector<std::string>& list, std::vector<std::string>& sources, std::string value,
            std::string at) {
  // Returns before either push, so the two lists stay the same length and sources[i] belongs to
  // list[i].
  if (trim(value).empty()) return;
  list.push_back(std::move(value));
  sources.push_back(std::move(at));
}

// A scalar value as text: strings unescaped, numbers and booleans written.
std::string card_scalar_text(JsonValue value) {
  // Only strings carry backslash escapes; numbers and booleans are written as they are.
  if (value.is_string()) return unescape_vcard_text(value.string());
  return scalar_text(value);
}

// The non-blank scalars of the items of a structured value (one level of
// lists inside them included) joined by `separator`.
template <class Items>
std::string items_text(const Items& items, std::string_view separator) {
  // ["a", ["b", "", "c"]] joined by ", " gives "a, b, c": the blank is dropped before joining, so
  // it leaves no doubled separator.
  std::vector<std::string> pieces;
  for (const JsonValue item : items) {
    if (item.is_array()) {
      for (const JsonValue inner : item) add(pieces, card_scalar_text(inner));
    } else {
      add(pieces, card_scalar_text(item));
    }
  }
  return join(pieces, separator);
}

// A value: a scalar, or a structured value's scalars joined.
std::string value_text(JsonValue value, std::string_view separator) {
  if (!value.is_array()) return card_scalar_text(value);
  return items_text(value, separator);
}

// The components of one structured value, each a list of texts.
std::vector<std::string> component_texts(JsonValue component) {
  // Unlike items_text, keeps the texts apart, so that an address can give each a line of its own.
  std::vector<std::string> texts;
  if (component.is_array()) {
    for (const JsonValue item : component) add(texts, card_scalar_text(item));
  } else {
    add(texts, card_scalar_text(component));
  }
  return texts;
}

// The loop runs one step past the end so that the last line is added without a line break after
// it. "A\r\nB" splits into "A", "" and "B", and add drops the empty piece between "\r" and "\n".
void add_lines(std::vector<std::string>& lines, std::string_view text) {
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\n' && text[i] != '\r') continue;
    add(lines, std::string(trim(text.substr(start, i - start))));
    start = i + 1;
  }
}

// --- jCard: ["vcard", [[name, params, type, value, ...], ...]]

// A property's value: its fourth item, or when it carries several values
// after its type, the list of them, read as one structured value.
struct PropertyValue {
  bool is_list = false;
  JsonValue scalar;              // when it is not a list
  std::vector<JsonValue> items;  // when it is
};

// ["org", {}, "text", "A", "B"] has more than four items, so the value is the list A, B. With
// ["org", {}, "text", ["A", "B"]] the fourth item is itself that list. The caller must have
// checked that a fourth item exists.
PropertyValue property_value(JsonValue property) {
  PropertyValue value;
  const bool several = property.size() > 4;
  const JsonValue fourth = property[3];
  if (!several && !fourth.is_array()) {
    value.scalar = fourth;
    return value;
  }
  value.is_list = true;
  size_t index = 0;
  for (const JsonValue item : several ? property : fourth) {
    // Skips the name, parameters and type when walking the property itself; the fourth item's own
    // list is taken whole.
    if (!several || index++ >= 3) value.items.push_back(item);
  }
  return value;
}

std::string value_text(const PropertyValue& value, std::string_view separator) {
  return value.is_list ? items_text(value.items, separator) : card_scalar_text(value.scalar);
}

// Position of the country name, counted from 0, in the seven components of an address. It is kept
// out of the lines because the card has a field for it.
constexpr size_t ADR_COUNTRY = 6;

// A country code in the "cc" parameter wins over the country component, which is read only when
// there is no code. `at` points to the property, so the code's pointer ends in "/1/cc".
ContactAddress jcard_address(JsonValue params, const PropertyValue& value, const std::string& at) {
  ContactAddress address;
  address.country = text_member(params, "cc");
  if (!address.country.empty()) address.country_at = at + "/1/cc";
  const JsonValue label = json_member(params, "label");
  if (label.is_string()) add_lines(address.lines, card_scalar_text(label));
  if (value.is_list) {
    // Post office box, extended address, street, locality, region, postal
    // code: lines of their own, unless a label already wrote them out.
    for (size_t i = 0; i < value.items.size(); ++i) {
      if (i == ADR_COUNTRY) {
        // The country component may be a list of texts, which are joined into one.
        if (address.country.empty()) {
          address.country = value_text(value.items[i], ", ");
          address.country_at = at + "/3/" + std::to_string(ADR_COUNTRY);
        }
        continue;
      }
      if (address.lines.empty() || !label) {
        for (auto& text : component_texts(value.items[i])) add_lines(address.lines, text);
      }
    }
  } else if (!label) {
    add_lines(address.lines, card_scalar_text(value.scalar));
  }
  return address;
}

// In the order of the components of "n", so a component's index picks its key.
constexpr const char* NAME_PARTS[] = {"family-name", "given-name", "additional-name", "name-prefix",
                                      "name-suffix"};

void read_jcard(JsonValue properties, ContactCard& card) {
  size_t index = 0;
  for (const JsonValue property : properties) {
    // Counted before the check below, so that skipped items still count and the pointers match the
    // positions in the array.
    const size_t this_index = index++;
    // The code below reads the items up to property[3] and takes the first as a string, so
    // malformed items must be left out here.
    if (!is_jcard_property(property)) continue;
    const std::string at = "/vcardArray/1/" + std::to_string(this_index);
    // Where the value is: the fourth item, or the property when it carries
    // several.
    const std::string value_at = property.size() > 4 ? at : at + "/3";
    // Property names are compared without regard to case.
    const std::string name = to_lower(property[0].string());
    if (name == "version") continue;
    const JsonValue params = property[1];
    const PropertyValue value = property_value(property);
    if (name == "fn") {
      // Assigned, not appended: when "fn" is repeated, the last one stands.
      card.name = value_text(value, " ");
      card.name_at = value_at;
    } else if (name == "n") {
      // A plain text has no components to tell apart, so the whole of it is filed as the family
      // name.
      if (!value.is_list) {
        card.name_parts.emplace_back(NAME_PARTS[0], value_text(value, " "));
        continue;
      }
      // ["Doe", "Jane", "", "Dr", ""] gives family-name Doe, given-name Jane and name-prefix Dr. A
      // blank part is skipped without shifting those after it, and items past the fifth have no
      // key.
      for (size_t i = 0; i < value.items.size() && i < std::size(NAME_PARTS); ++i) {
        std::string part = value_text(value.items[i], " ");
        if (!trim(part).empty()) card.name_parts.emplace_back(NAME_PARTS[i], std::move(part));
      }
    } else if (name == "kind") {
      card.kind = to_lower(value_text(value, " "));
    } else if (name == "org") {
      add_at(card.organisations, card.organisations_at, value_text(value, ", "), value_at);
    } else if (name == "title") {
      add(card.titles, value_text(value, " "));
    } else if (name == "role") {
      add(card.functions, value_text(value, " "));
    } else if (name == "adr") {
      ContactAddress address = jcard_address(params, value, at);
      // An address that gave neither a line nor a country is left out.
      if (!address.lines.empty() || !address.country.empty()) {
        card.addresses.push_back(std::move(address));
      }
    } else if (name == "email") {
      add_at(card.emails, card.emails_at, value_text(value, " "), value_at);
    } else if (name == "tel") {
      std::string number = value_text(value, " ");
      // Takes the scheme off a telephone URI: "tel:+1.555" becomes "+1.555".
      if (starts_with(to_lower(number), "tel:")) number.erase(0, 4);
      // Fax numbers go to a list that keeps no pointers, so they use add rather than add_at.
      if (holds_word(json_member(params, "type"), "fax")) {
        add(card.faxes, std::move(number));
      } else {
        add_at(card.phones, card.phones_at, std::move(number), value_at);
      }
    } else if (name == "contact-uri") {
      add(card.contact_uris, value_text(value, " "));
    } else if (name == "url") {
      add(card.urls, value_text(value, " "));
    } else if (name == "lang") {
      add(card.languages, value_text(value, " "));
    } else {
      // Properties without a field of their own are kept under their name, which is made safe
      // first because the server chose it.
      std::string text = value_text(value, "; ");
      if (!trim(text).empty()) card.others.emplace_back(safe_key(name), std::move(text));
    }
  }
}

// --- JSContact: {"name": {...}, "organizations": {"id": {...}}, ...}

// An entry of a JSContact map ({"id": {...}}) or list, with the pointer to
// it.
struct Entry {
  // A handle on the entry in the parsed document, used while the card is being read.
  JsonValue value;
  std::string at;
};

// The entries of the map or list `key` of `card`, which is at `at`; a
// map's in the order of their ids.
std::vector<Entry> entries_of(JsonValue card, std::string_view key, const std::string& at = {}) {
  // With `at` "/jscard", the entry "e1" of "emails" is at "/jscard/emails/e1", and the first item
  // of a list at "/jscard/emails/0". Callers that ignore the pointers leave `at` out.
  std::vector<Entry> entries;
  const JsonValue map = json_member(card, key);
  const std::string base = at + "/" + std::string(key) + "/";
  if (map.is_array()) {
    size_t i = 0;
    for (const JsonValue entry : map) entries.push_back({entry, base + std::to_string(i++)});
    return entries;
  }
  for (const auto& [id, entry] : map.sorted_members())
    entries.push_back({entry, base + pointer_token(id)});
  return entries;
}

// Gathers lines from the components, then from the older named members, and turns to the full text
// only when both gave none. For the country, the code comes first, then a "country" component,
// then the "country" member.
ContactAddress jscontact_address(JsonValue address, const std::string& at) {
  ContactAddress result;
  result.country = text_member(address, "countryCode");
  if (!result.country.empty()) result.country_at = at + "/countryCode";
  std::string country;
  std::string country_at;
  if (const JsonValue components = json_member(address, "components"); components.is_array()) {
    // Holds the street line being built. "4321" and "Rue Somewhere" become "4321 Rue Somewhere",
    // which is added once a separator, another kind of component or the end of the list closes it.
    std::string street;
    size_t i = 0;
    for (const JsonValue component : components) {
      const size_t index = i++;
      const std::string kind = to_lower(text_member(component, "kind"));
      const std::string value = unescape_vcard_text(text_member(component, "value"));
      if (kind == "country") {
        country = value;
        country_at = at + "/components/" + std::to_string(index) + "/value";
      } else if (kind == "number" || kind == "name" || kind == "block" || kind == "building" ||
                 kind == "floor" || kind == "apartment" || kind == "room" || kind == "direction") {
        // Parts of one street line ("4321" "Rue Somewhere").
        if (!street.empty()) street += ' ';
        street += value;
      } else if (kind == "separator") {
        add(result.lines, std::move(street));
        // A string that was moved from has no promised content, so it is cleared before the next
        // street line is built.
        street.clear();
      } else {
        add(result.lines, std::move(street));
        street.clear();
        add(result.lines, value);
      }
    }
    // Adds a street line that no later component closed.
    add(result.lines, std::move(street));
  }
  // Older drafts of the profile: named members.
  for (const char* key : {"street", "locality", "region", "postcode"}) {
    const JsonValue value = json_member(address, key);
    if (!value) continue;
    if (value.is_array()) {
      for (const JsonValue part : value) {
        // A part is either an object with a "value" or a plain scalar.
        add(result.lines, part.is_object() ? text_member(part, "value") : card_scalar_text(part));
      }
    } else {
      add(result.lines, card_scalar_text(value));
    }
  }
  if (country.empty()) {
    country = text_member(address, "country");
    country_at = at + "/country";
  }
  // The full text repeats what the parts say, so reading it beside them would give lines twice.
  if (result.lines.empty()) {
    for (const char* key : {"full", "fullAddress"})
      add_lines(result.lines, text_member(address, key));
  }
  // Filled in last, so that a country name never replaces the code.
  if (result.country.empty() && !country.empty()) {
    result.country = country;
    result.country_at = country_at;
  }
  return result;
}

void read_jscontact(JsonValue card, const std::string& at, ContactCard& out) {
  out.kind = to_lower(text_member(card, "kind"));
  if (const JsonValue name = json_member(card, "name")) {
    // The name is a plain string or an object whose "full" member holds it, and the pointer
    // follows the form found.
    if (name.is_string()) {
      out.name = name.string();
      out.name_at = at + "/name";
    } else {
      out.name = text_member(name, "full");
      out.name_at = at + "/name/full";
    }
    for (const auto& [component, _] : entries_of(name, "components")) {
      const std::string kind = to_lower(text_member(component, "kind"));
      std::string value = text_member(component, "value");
      // Maps the kinds to the keys that read_jcard uses. Other kinds get no key and are left out.
      const char* key = kind == "surname"      ? "family-name"
                        : kind == "given"      ? "given-name"
                        : kind == "given2"     ? "additional-name"
                        : kind == "title"      ? "name-prefix"
                        : kind == "credential" ? "name-suffix"
                                               : nullptr;
      if (key && !trim(value).empty()) out.name_parts.emplace_back(key, std::move(value));
    }
  }
  // Tried only when "name" gave nothing.
  if (out.name.empty()) {
    out.name = text_member(card, "fullName");
    out.name_at = at + "/fullName";
  }
  for (const auto& [organisation, organisation_at] : entries_of(card, "organizations", at)) {
    // The entry may be the name itself or an object holding it; the pointer leads to the string in
    // either case. Emails below are read the same way.
    if (organisation.is_string()) {
      add_at(out.organisations, out.organisations_at, std::string(organisation.string()),
             organisation_at);
    } else {
      add_at(out.organisations, out.organisations_at, text_member(organisation, "name"),
             organisation_at + "/name");
    }
  }
  for (const auto& [title, _] : entries_of(card, "titles")) {
    // Titles and roles share one map here and are told apart by their kind, where jCard has a
    // property for each.
    const bool is_role = to_lower(text_member(title, "kind")) == "role";
    add(is_role ? out.functions : out.titles, text_member(title, "name"));
  }
  for (const auto& [address, address_at] : entries_of(card, "addresses", at)) {
    ContactAddress read = jscontact_address(address, address_at);
    if (!read.lines.empty() || !read.country.empty()) out.addresses.push_back(std::move(read));
  }
  for (const auto& [email, email_at] : entries_of(card, "emails", at)) {
    if (email.is_string()) {
      add_at(out.emails, out.emails_at, std::string(email.string()), email_at);
    } else {
      add_at(out.emails, out.emails_at, text_member(email, "address"), email_at + "/address");
    }
  }
  for (const auto& [phone, phone_at] : entries_of(card, "phones", at)) {
    std::string number = text_member(phone, "number");
    if (starts_with(to_lower(number), "tel:")) number.erase(0, 4);
    const JsonValue features = json_member(phone, "features");
    // The features may be a map with "fax" as a key or a form in which holds_word finds the word.
    const bool fax =
        (features.is_object() && json_member(features, "fax")) || holds_word(features, "fax");
    if (fax) {
      add(out.faxes, std::move(number));
    } else {
      add_at(out.phones, out.phones_at, std::move(number), phone_at + "/number");
    }
  }
  for (const auto* key : {"links", "onlineServices"}) {
    // Reads the members directly instead of through entries_of because the id matters: a link
    // whose id contains "contact" is taken as a contact address even when its kind does not say
    // so.
    for (const auto& [id, link] : json_member(card, key).sorted_members()) {
      const std::string kind = to_lower(text_member(link, "kind"));
      const bool contact = kind == "contact" || contains(to_lower(id), "contact");
      add(contact ? out.contact_uris : out.urls, text_member(link, "uri"));
    }
  }
  for (const auto& [id, language] : json_member(card, "preferredLanguages").sorted_members()) {
    const std::string tag = text_member(language, "language");
    // The id stands in when the entry names no language, as in {"en": {}}, which gives "en".
    add(out.languages, tag.empty() ? std::string(id) : tag);
  }
  add(out.languages, text_member(card, "language"));
}

}  // namespace

// Turns "\n" or "\N" into a line feed and drops the backslash before a comma, semicolon or
// backslash. Any other pair is kept whole, so "C:\temp" stays as it is.
std::string unescape_vcard_text(std::string_view text) {
  if (text.find('\\') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    // Moves past both characters of the pair, so the second of two backslashes cannot start
    // another escape: "\\n" gives a backslash and an "n", not a line feed.
    const char next = text[++i];
    if (next == 'n' || next == 'N') {
      out += '\n';
    } else if (next == ',' || next == ';' || next == '\\') {
      out += next;
    } else {
      out += '\\';
      out += next;
    }
  }
  return out;
}

// Escapes a member name for use in a JSON pointer, where "/" separates the steps: "a/b~c" becomes
// "a~1b~0c". One pass over the name keeps the "~" of a written "~1" from being escaped again.
std::string pointer_token(std::string_view name) {
  std::string token;
  token.reserve(name.size());
  for (const char c : name) {
    if (c == '~') {
      token += "~0";
    } else if (c == '/') {
      token += "~1";
    } else {
      token += c;
    }
  }
  return token;
}

// "X-Foo Bar" becomes "x-foo-bar". It works byte by byte, so a character of several bytes gives
// several dashes, and different names can end up as the same key.
std::string safe_key(std::string_view name) {
  std::string key;
  for (const char c : name) {
    if (key.size() == MAX_KEY_BYTES) break;
    const char lower = ascii_lower(c);
    const bool kept = (lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9') ||
                      lower == '-' || lower == '_' || lower == '.';
    key += kept ? lower : '-';
  }
  // An empty name still needs a key.
  return key.empty() ? "unnamed" : key;
}

// A jCard wins when there is one, and JSContact is then not looked at. Otherwise the first of the
// two keys that holds an object is read, even if it yields nothing. An entity with neither gives
// an empty card.
ContactCard read_contact_card(JsonValue entity) {
  ContactCard card;
  if (const JsonValue properties = jcard_properties(entity)) {
    read_jcard(properties, card);
    return card;
  }
  for (const char* key : {"jscard", "jscard_0"}) {
    if (const JsonValue card_json = json_member(entity, key); card_json.is_object()) {
      // The key found becomes the start of the pointers, for example "/jscard_0/name/full".
      read_jscontact(card_json, std::string("/") + key, card);
      return card;
    }
  }
  return card;
}

}  // namespace regscope
