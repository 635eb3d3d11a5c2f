#pragma once

// An RDAP answer (RFC 9083) as WHOIS-style "key: value" text, whole, in a
// stable order and with keys that the colour and hyperlink stages know:
//
//   the object's block: handle, name, class; for a domain its names,
//   status, name servers, DNSSEC (DS and key data), variants, events and
//   registrar; for a name server its addresses; for a network its range,
//   CIDRs, type, country, parent and origin AS; for an AS number its range;
//   then for every object its status, events (with actors), port 43
//   server, public IDs, language, remarks, links, the members of
//   extensions as "member.sub: value", and "source:" when the answer came
//   from a regional registry's server;
//   then the blocks of the objects it holds: name servers with more than a
//   name, a reverse domain's network, and each entity (handle, roles,
//   everything of its vCard or JSContact card, and the common members),
//   with an entity's own entities after it, marked "contact-of:";
//   then the redactions that point nowhere, notices as "%" comments, the
//   conformance list and "rdap-source:" with the URL it came from.
//
// RFC 9537 redactions are shown where the field would stand, under a key
// made from the redaction's name: "registrant-email: (redacted: ...)".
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

// Converts the answer served at `source_url`. An answer that names no
// "objectClassName" is read as `asked_class`, the class that was asked for;
// JSON that does not parse, or is not an object with a class either way,
// is an error (the cause says which).
Result<RdapDocument> convert_rdap_answer(std::string_view json, std::string_view source_url,
                                         std::string_view asked_class = {});

}  // namespace regscope
