#pragma once

// An RDAP entity's contact card, read from jCard (RFC 7095, the
// "vcardArray" member) or from JSContact (RFC 9553 as the RDAP JSContact
// profile carries it, the "jscard" member), into one shape that the text
// writes the same way whichever the server sent, and from which --json
// takes its fields, with where each was read.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/json_value.hpp"

namespace regscope {

struct ContactAddress {
  std::vector<std::string> lines;  // street lines, locality, region, code
  std::string country;             // the "cc" parameter, else the country component
  std::string country_at;          // where the country was read (see ContactCard)
};

struct ContactCard {
  std::string kind;  // lower case: "individual", "org", "group", ...
  std::string name;  // fn
  // The parts of n, by the key they are shown under ("family-name", ...).
  std::vector<std::pair<std::string, std::string>> name_parts;
  std::vector<std::string> organisations;
  std::vector<std::string> titles;
  std::vector<std::string> functions;  // vCard "role": what the person does
  std::vector<ContactAddress> addresses;
  std::vector<std::string> emails;
  std::vector<std::string> phones;
  std::vector<std::string> faxes;
  std::vector<std::string> contact_uris;
  std::vector<std::string> urls;
  std::vector<std::string> languages;
  // Properties of no field above: a key made safe from the property's name,
  // and its value as text.
  std::vector<std::pair<std::string, std::string>> others;

  // Where the values --json reads were found, as RFC 6901 pointers relative
  // to the entity ("/vcardArray/1/3/3", "/jscard/organizations/o1/name"):
  // the name's, and one for each organisation, e-mail and telephone.
  std::string name_at;
  std::vector<std::string> organisations_at;
  std::vector<std::string> emails_at;
  std::vector<std::string> phones_at;
};

// The card of an entity: its jCard when it has one, else its JSContact
// card; empty when it has neither or they are out of shape.
ContactCard read_contact_card(JsonValue entity);

// A vCard text value with its escapes undone ("\n" and "\N" a line break,
// "\," ",", "\;" ";", "\\" "\"); servers leave them in jCard now and then.
std::string unescape_vcard_text(std::string_view text);

// `name` as one reference token of an RFC 6901 pointer: "~" as "~0", "/"
// as "~1".
std::string pointer_token(std::string_view name);

// A key for the text made from a name a server chose: lower case letters,
// digits, "-", "_" and "." kept, anything else "-", at most 64 bytes;
// "unnamed" when nothing is left.
std::string safe_key(std::string_view name);

}  // namespace regscope
