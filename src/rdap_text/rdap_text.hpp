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

#include <optional>
#include <string>
#include <string_view>

#include "json/json_value.hpp"
#include "registry/registry.hpp"

namespace regscope {

// The text of `answer`, an RDAP object read as `object_class` (lower case:
// its own class, or the one asked for when it names none), served at
// `source_url`; `source_registry` is the regional registry whose server
// that is, named in a "source:" line. Reads every member by its type
// first: only memory running out can make it throw.
std::string rdap_text(JsonValue answer, std::string_view object_class, std::string_view source_url,
                      std::optional<Rir> source_registry = std::nullopt);
std::string rdap_text(const ParsedJson& answer, std::string_view object_class,
                      std::string_view source_url,
                      std::optional<Rir> source_registry = std::nullopt);

}  // namespace regscope
