#pragma once

// An RDAP answer (RFC 9083) as WHOIS-style "key: value" text, in a stable
// order and with keys that the colour and hyperlink stages know:
//
//   the object: handle, name, class; for a domain its names, status, name
//   servers, DNSSEC, events and registrar; for a network its range, CIDRs,
//   type, country and parent; for an AS number its range; remarks; and
//   "source:" when the answer came from a regional registry's server;
//   then one block per entity (handle, roles, vCard name, organisation,
//   address, e-mail, telephone, remarks), notices as "%" comments, and
//   "rdap-source:" with the URL it came from.
//
// Every string of the answer is untrusted: line breaks inside a value make
// further lines of the same key (so a value can never start a line of its
// own choosing), and ESC is shown as "^[" even where it would open a
// colour. The output pipeline neutralises the rest.

#include <string>
#include <string_view>
#include <vector>

#include "text/result.hpp"

namespace regscope {

struct RdapDocument {
  std::string text;          // lines joined by "\n", no final line feed
  std::string object_class;  // "domain", "ip network", "autnum", ...
  // The answer's links to further RDAP records of the object ("related",
  // of type application/rdap+json): for a domain, the registrar's record.
  std::vector<std::string> related_links;
};

// Converts the answer served at `source_url`. JSON that does not parse, or
// is not an object with an "objectClassName", is an error (the cause says
// which).
Result<RdapDocument> convert_rdap_answer(std::string_view json, std::string_view source_url);

}  // namespace regscope
