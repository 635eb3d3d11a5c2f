/*
 * Turns an RDAP answer in JSON into text laid out like a WHOIS answer, with aligned "key: value"
 * lines in blocks parted by blank lines. convert_rdap_answer parses the answer, settles its object
 * class and hands the tree to AnswerWriter, which walks the object and the objects nested in it
 * and sends the values through TextWriter. Redactions are matched to their objects before any text
 * is written, and each is shown at most once: at its field, at the end of its object, or after all
 * objects if it has none. They are found by the address of a JSON node, so the writers must pass
 * nodes by reference and the tree must outlive the writer.
 */
#include "rdap/rdap_text.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <new>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "json/bounded_json.hpp"
#include "json/json_members.hpp"
#include "json/rdap_events.hpp"
#include "json/contact_card.hpp"
#include "rdap/redaction.hpp"
#include "rdap/rir_servers.hpp"
#include "registry/registry.hpp"
#include "text/escape_sequences.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

using Json = nlohmann::json;

// Values start in this column, as in the registries' own WHOIS answers.
constexpr size_t VALUE_COLUMN = 16;
// Objects nest (a registrar's abuse contact, an organisation's contacts, a
// name server's contacts); a hostile answer could nest them without end.
constexpr int MAX_OBJECT_DEPTH = 8;
// Unknown members are listed down to this depth of their value.
constexpr int MAX_EXTENSION_DEPTH = 4;

// --- what each object class holds (RFC 9083, 5) and what the text names it

// Members every object class may carry and that the text writes.
constexpr std::string_view COMMON_MEMBERS[] = {
    "objectClassName", "handle",  "status", "port43", "publicIds",
    "events",          "remarks", "links",  "lang",   "entities",
};

// The members that a class's own writer takes care of. write_tail lists a member found neither
// here nor among the common ones as an extension, so a name added here without code that writes it
// would vanish from the text.
struct ClassMembers {
  std::string_view object_class;
  std::vector<std::string_view> members;
};
const ClassMembers CLASS_MEMBERS[] = {
    {"domain", {"ldhName", "unicodeName", "variants", "nameservers", "secureDNS", "network"}},
    {"nameserver", {"ldhName", "unicodeName", "ipAddresses"}},
    {"entity",
     {"vcardArray", "jscard", "jscard_0", "roles", "asEventActor", "networks", "autnums"}},
    {"ip network",
     {"startAddress", "endAddress", "ipVersion", "name", "type", "country", "parentHandle",
      "cidr0_cidrs", "arin_originas0_originautnums"}},
    {"autnum", {"startAutnum", "endAutnum", "name", "type", "country"}},
};

// The key an object's name is shown under and the member it is read from;
// a domain and a name server have a Unicode name beside it.
struct ClassName {
  std::string_view object_class;
  std::string_view key;
  const char* member;
  bool has_unicode_name;
};
// Entities have no row: write_object passes them on to write_entity, which takes the name from the
// contact card.
constexpr ClassName CLASS_NAMES[] = {
    {"domain", "domain", "ldhName", true},
    {"nameserver", "nserver", "ldhName", true},
    {"ip network", "netname", "name", false},
    {"autnum", "as-name", "name", false},
};
// Any other class.
constexpr ClassName OTHER_CLASS_NAME = {"", "name", "name", false};

// The comparison is exact, so the class must come in lower case, as write_object passes it. The
// reference is to a constant and stays valid.
const ClassName& class_name(std::string_view object_class) {
  for (const ClassName& named : CLASS_NAMES) {
    if (named.object_class == object_class) return named;
  }
  return OTHER_CLASS_NAME;
}

// Members of the answer as a whole (RFC 9083, 4), written once at its end.
constexpr std::string_view ANSWER_MEMBERS[] = {"rdapConformance", "notices", "redacted"};

// True if some other code writes the member, so that write_tail must not list it again. The
// answer-wide members count as known only on the top object: write_notices does not look into
// nested objects, so "notices" found there is written as an extension.
bool is_known_member(std::string_view object_class, std::string_view name, bool top) {
  for (const std::string_view known : COMMON_MEMBERS) {
    if (name == known) return true;
  }
  if (top) {
    for (const std::string_view known : ANSWER_MEMBERS) {
      if (name == known) return true;
    }
  }
  for (const auto& [known_class, members] : CLASS_MEMBERS) {
    if (known_class != object_class) continue;
    for (const std::string_view known : members) {
      if (name == known) return true;
    }
  }
  return false;
}

// --- the text

// The text's lines, split at any line break, each trimmed; empty ones
// dropped.
template <typename Visit>
void for_each_value_line(std::string_view text, Visit&& visit) {
  size_t start = 0;
  // The index runs one past the last character so that the end of the text closes the last line
  // like a break. In "a\r\nb" the breaks at 1 and 2 give "a" and an empty piece, which is dropped,
  // and the end at 4 gives "b".
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\n' && text[i] != '\r') continue;
    const std::string_view line = trim(text.substr(start, i - start));
    if (!line.empty()) visit(line);
    start = i + 1;
  }
}

// One line of a value as it may be printed: an RDAP answer has no colours
// of its own, so ESC is made visible here even before a colour sequence,
// which the output pipeline's neutralising would let through. Tabs would
// shift the columns.
void append_clean(std::string& out, std::string_view line) {
  // Working byte by byte does not harm UTF-8: the bytes of a multi-byte character are all above
  // 127 and cannot equal ESC or a tab.
  for (const char c : line) {
    if (c == ESC) {
      append_caret_notation(out, ESC);
    } else if (c == '\t') {
      out += ' ';
    } else {
      out += c;
    }
  }
}

// Collects the text line by line and keeps track of whether a block is open. Values are cleaned on
// the way in but keys are written as given, so a key made from the answer's own words has to go
// through safe_key first.
class TextWriter {
 public:
  // "key:" padded to the value column, then the value; one such line for
  // each line of a multi-line value. Nothing for an empty value.
  void field(std::string_view key, std::string_view value) {
    for_each_value_line(value, [&](std::string_view line) {
      const size_t start = out_.size();
      out_ += key;
      out_ += ':';
      // The colon counts towards the column: "handle:" is 7 long and gets 9 spaces, so its value
      // starts at 16. A key that reaches the column, such as "rdap-conformance:" with 17, still
      // gets one space to part it from its value.
      const size_t used = out_.size() - start;
      out_.append(used < VALUE_COLUMN ? VALUE_COLUMN - used : 1, ' ');
      append_clean(out_, line);
      out_ += '\n';
      block_open_ = true;
    });
  }

  // Each line gets its own "% ", the mark of a comment in WHOIS answers, so that a later line of a
  // notice cannot be read as a field.
  void comment(std::string_view text) {
    for_each_value_line(text, [&](std::string_view line) {
      out_ += "% ";
      append_clean(out_, line);
      out_ += '\n';
      block_open_ = true;
    });
  }

  // Closes the current block with a blank line, if anything was written
  // since the last one.
  void end_block() {
    // Calling this twice, or after fields that were all empty, adds no second blank line, so
    // callers need not know whether they wrote anything.
    if (!block_open_) return;
    out_ += '\n';
    block_open_ = false;
  }

  // Ends the writing: the buffer is moved out, so this must be the last call. The text comes back
  // without a line break at its end.
  std::string take() {
    while (!out_.empty() && out_.back() == '\n') out_.pop_back();
    return std::move(out_);
  }

 private:
  std::string out_;
  bool block_open_ = false;
};

// The lists of a contact card in the order written: the key of each value,
// and the vCard property a redaction names it by.
struct CardList {
  // A pointer to a member of the card, so that one routine can write lists that live in different
  // fields.
  std::vector<std::string> ContactCard::*values;
  std::string_view key;
  std::string_view redaction_field;
};
// The lists stand in two tables because the addresses, which have lines and a country and are no
// plain strings, are written between them.
constexpr CardList CARD_LISTS_BEFORE_ADDRESSES[] = {
    {&ContactCard::organisations, "organisation", "org"},
    {&ContactCard::titles, "title", "title"},
    {&ContactCard::functions, "function", "role"},
};
constexpr CardList CARD_LISTS_AFTER_ADDRESSES[] = {
    {&ContactCard::emails, "e-mail", "email"},
    {&ContactCard::phones, "phone", "tel"},
    {&ContactCard::faxes, "fax-no", "fax"},
    {&ContactCard::contact_uris, "contact-uri", "contact-uri"},
    {&ContactCard::urls, "url", "url"},
    {&ContactCard::languages, "language", "lang"},
};

// The key that names a contact, as RPSL names its objects.
std::string_view name_key(const ContactCard& card) {
  // A card of another kind, or with no kind, is taken for a person.
  if (card.kind == "org") return "org-name";
  if (card.kind == "group") return "role";
  return "person";
}

bool is_registrar(const Json& entity) {
  return holds_word(array_member(entity, "roles"), "registrar");
}

// The class the object states wins over the fallback, which comes from the list it was found in or
// from the question asked. The spelling is kept, so callers put the result in lower case before
// comparing it.
std::string_view class_of(const Json& object, std::string_view fallback) {
  const std::string_view named = string_member(object, "objectClassName");
  return named.empty() ? fallback : named;
}

// A server with only a class and names is covered by the domain's "nserver" line. One more member,
// such as "ipAddresses" or "handle", earns it a block of its own, whatever that member's value is.
bool says_more_than_its_name(const Json& server) {
  if (!server.is_object()) return false;
  for (const auto& [name, value] : server.items()) {
    if (name != "objectClassName" && name != "ldhName" && name != "unicodeName") return true;
  }
  return false;
}

// Writes one answer and is used once, since write() gives its text away. It holds the answer and
// the URL by reference, so both must outlive it. write_object and write_entity call each other for
// nested objects and share one depth count, which bounds the recursion whichever way the classes
// alternate.
class AnswerWriter {
 public:
  AnswerWriter(const Json& answer, std::string_view source_url, std::string object_class)
      : answer_(answer), source_url_(source_url), object_class_(std::move(object_class)) {
    for (auto& mark : place_redactions(answer)) {
      if (mark.owner) {
        // The size before the push is the index the mark gets below. Indices stay right while
        // marks_ grows, where pointers into it could be left dangling.
        by_owner_[mark.owner].push_back(marks_.size());
      } else {
        nowhere_.push_back(marks_.size());
      }
      marks_.push_back(std::move(mark));
    }
  }

  std::string write() {
    const Json& answer = answer_;
    const std::string_view object_class = object_class_;
    const bool is_entity = object_class == "entity";

    // An entity that is the answer itself has no owner, hence the null pointer.
    if (is_entity) {
      write_entity(answer, 0, nullptr, true);
    } else {
      write_object(answer, object_class, 0, true);
    }
    // Marks without an owner come after the last nested block, under a general key and with their
    // summary, as there is no field they could stand at.
    for (const size_t index : nowhere_) out_.field("redacted", marks_[index].summary);
    out_.end_block();

    write_notices(answer);
    // The block before this is closed, so these two lines form the last block of the text.
    out_.field("rdap-conformance", joined_strings(array_member(answer, "rdapConformance"), ", "));
    out_.field("rdap-source", source_url_);
    return out_.take();
  }

 private:
  // --- redactions at their field

  void redactions_at(const Json& owner, std::string_view field) {
    // Shows the marks of this owner for one field. It is called after the field's values, and also
    // when there were none, so that a removed value leaves its mark in the place where it would
    // have stood.
    if (marks_.empty()) return;
    // The lookup is by address: a copy of the node would find no marks.
    const auto found = by_owner_.find(&owner);
    if (found == by_owner_.end()) return;
    for (const size_t index : found->second) {
      RedactionMark& mark = marks_[index];
      if (mark.field != field || shown_.count(index)) continue;
      out_.field(mark.key, mark.text);
      shown_.insert(index);
    }
  }

  // The marks of an object not yet shown at a field of their own.
  void remaining_redactions(const Json& owner) {
    // Must run after the object's fields, as it takes all marks still unshown and they would then
    // be missing at their field. It also catches marks whose writer returned early, as
    // write_events does for an object without events.
    if (marks_.empty()) return;
    const auto found = by_owner_.find(&owner);
    if (found == by_owner_.end()) return;
    for (const size_t index : found->second) {
      if (shown_.count(index)) continue;
      out_.field(marks_[index].key, marks_[index].text);
      shown_.insert(index);
    }
  }

  // Writes a value and then its marks. An empty value writes no line, but the marks are still
  // shown.
  void field(const Json& owner, std::string_view key, std::string_view value,
             std::string_view redaction_field) {
    out_.field(key, value);
    redactions_at(owner, redaction_field);
  }

  // --- members every object may have

  void write_status(const Json& object) {
    for (const std::string_view status : strings_of(array_member(object, "status"))) {
      out_.field("status", status);
    }
    redactions_at(object, "status");
  }

  void write_event(std::string_view key, const Json& event) {
    std::string value(string_member(event, "eventDate"));
    const std::string_view actor = string_member(event, "eventActor");
    // With a date and an actor "X" the value is the date followed by " by X"; with no date it is
    // "by X". With neither there is no event line, though the links are still written.
    if (!actor.empty()) value += (value.empty() ? "by " : " by ") + std::string(actor);
    out_.field(key, value);
    for (const Json& link : array_member(event, "links")) write_link("link", link);
  }

  // Known actions in the order of RDAP_EVENT_ACTIONS, then others in the
  // answer's order under a key made from the action. `prefix` tells the
  // events of a part ("dnskey-") from the object's.
  void write_events(const Json& object, std::string_view prefix = {}) {
    const Json& events = array_member(object, "events");
    if (events.empty()) return;
    const std::string start(prefix);
    // The known actions form the outer loop, so their order decides. Events that share an action
    // keep the answer's order and each get a line.
    for (const RdapEventAction& known : RDAP_EVENT_ACTIONS) {
      for (const Json& event : events) {
        if (to_lower(string_member(event, "eventAction")) == known.action) {
          write_event(start + std::string(known.text_key), event);
        }
      }
    }
    for (const Json& event : events) {
      const std::string action = to_lower(string_member(event, "eventAction"));
      bool known = false;
      for (const auto& entry : RDAP_EVENT_ACTIONS) known = known || entry.action == action;
      // The action is the server's own text and becomes part of a key here, which is why it goes
      // through safe_key. An event without an action has no key and is left out.
      if (!known && !action.empty()) write_event(start + safe_key(action), event);
    }
    redactions_at(object, "events");
  }

  void write_link(std::string_view key, const Json& link) {
    std::string value(string_member(link, "href"));
    // "value" names the page the link belongs to and stands in only when there is no target. With
    // neither, the link is dropped along with its description.
    if (value.empty()) value = string_member(link, "value");
    if (value.empty()) return;
    std::vector<std::string> about;
    for (const char* name : {"rel", "type", "title", "hreflang", "media"}) {
      const Json* part = json_member(link, name);
      if (!part) continue;
      // "hreflang" may be one string or an array of them; an array is joined with spaces, since
      // commas part the items in the brackets. A link with the rel "self" and the language list
      // "en", "fr" ends in "(self, en fr)".
      const std::string text =
          part->is_array() ? joined_strings(*part, " ") : std::string(scalar_text(*part));
      if (!trim(text).empty()) about.push_back(text);
    }
    if (!about.empty()) value += " (" + join(about, ", ") + ")";
    out_.field(key, value);
  }

  void write_remarks(const Json& object) {
    for (const Json& remark : array_member(object, "remarks")) {
      // Title, type, description and links share one key, so that a remark stays together and
      // reads as one run of lines.
      out_.field("remarks", string_member(remark, "title"));
      if (const std::string_view type = string_member(remark, "type"); !type.empty()) {
        out_.field("remarks", "[" + std::string(type) + "]");
      }
      for (const std::string_view line : strings_of(array_member(remark, "description"))) {
        out_.field("remarks", line);
      }
      for (const Json& link : array_member(remark, "links")) write_link("remarks", link);
    }
    redactions_at(object, "remarks");
  }

  void write_public_ids(const Json& object) {
    for (const Json& id : array_member(object, "publicIds")) {
      std::string value(string_member(id, "identifier"));
      const std::string_view type = string_member(id, "type");
      // An identifier 9999 of the type "IANA Registrar ID" becomes "9999 (IANA Registrar ID)".
      if (!type.empty()) value += " (" + std::string(type) + ")";
      out_.field("public-id", value);
    }
    redactions_at(object, "publicIds");
  }

  // The members after the class's own: where else to ask, identifiers,
  // language, remarks, links, the members of extensions, and for the
  // answer's own object (`top`) its "source".
  void write_tail(const Json& object, std::string_view object_class, bool top) {
    field(object, "whois-server", string_member(object, "port43"), "port43");
    write_public_ids(object);
    field(object, "language", string_member(object, "lang"), "lang");
    write_remarks(object);
    for (const Json& link : array_member(object, "links")) write_link("link", link);
    if (object.is_object()) {
      for (const auto& [name, value] : object.items()) {
        // Members of other writers are passed over here; what is left is unknown to the text and
        // is listed under its own name, from depth 0.
        if (!is_known_member(object_class, name, top)) {
          write_extension(safe_key(name), value, 0);
        }
      }
    }
    // Comes last among the object's own data, when the fields have had their chance to show their
    // marks.
    remaining_redactions(object);
    // The answer's own object says which regional registry served it.
    if (top) {
      // The registry is recognised by the URL the answer came from, not by anything the answer
      // says. For a URL of no regional registry the line is left out.
      if (const auto rir = rir_of_rdap_url(source_url_)) {
        out_.field("source", rir_source_name(*rir));
      }
    }
  }

  void write_extension(const std::string& key, const Json& value, int depth) {
    // An object member and an array item each count as one level. A plain value at depth 4 is
    // still written; an object or array there is entered, but what it holds is at depth 5 and is
    // dropped.
    if (depth > MAX_EXTENSION_DEPTH) return;
    if (value.is_object()) {
      for (const auto& [name, inner] : value.items()) {
        write_extension(key + "." + safe_key(name), inner, depth + 1);
      }
    } else if (value.is_array()) {
      // Items get the array's key without an index, so a member "foo" holding {"bar": [1, 2]}
      // gives two lines under "foo.bar".
      for (const Json& item : value) write_extension(key, item, depth + 1);
    } else {
      out_.field(key, scalar_text(value));
    }
  }

  // --- objects

  // The object's own block, then the blocks of the objects it holds.
  void write_object(const Json& object, std::string_view fallback_class, int depth, bool top) {
    // The answer's own object has depth 0, so the deepest one written has depth 8. Entries that
    // are no objects are skipped, since a list in the answer may hold anything.
    if (depth > MAX_OBJECT_DEPTH || !object.is_object()) return;
    const std::string object_class = to_lower(class_of(object, fallback_class));
    // The object's stated class can differ from the list it stands in, so an entity may turn up
    // here too. It is written without an owner and so without "contact-of".
    if (object_class == "entity") {
      write_entity(object, depth, nullptr, top);
      return;
    }
    field(object, "handle", string_member(object, "handle"), "handle");
    const ClassName& named = class_name(object_class);
    // The member's name is also the field name its redactions are looked up by.
    field(object, named.key, string_member(object, named.member), named.member);
    if (named.has_unicode_name) {
      field(object, "unicode-name", string_member(object, "unicodeName"), "unicodeName");
    }
    out_.field("class", object_class);

    if (object_class == "domain") {
      write_domain(object);
    } else if (object_class == "nameserver") {
      write_ip_addresses(object);
      write_status(object);
      write_events(object);
    } else if (object_class == "ip network") {
      write_network(object);
    } else if (object_class == "autnum") {
      write_autnum(object);
    } else {
      write_status(object);
      write_events(object);
    }
    write_tail(object, object_class, top);
    // The block must be closed before the nested objects start, or their lines would run on as
    // part of this one.
    out_.end_block();

    if (object_class == "domain") {
      // Name servers with more to say than their name.
      for (const Json& server : array_member(object, "nameservers")) {
        if (says_more_than_its_name(server)) {
          write_object(server, "nameserver", depth + 1, false);
        }
      }
      if (const Json* network = json_member(object, "network")) {
        write_object(*network, "ip network", depth + 1, false);
      }
    }
    // The object is passed as the owner, from which write_entity tells whose contact the entity
    // is.
    for (const Json& entity : array_member(object, "entities")) {
      write_entity(entity, depth + 1, &object, false);
    }
  }

  void write_domain(const Json& domain) {
    write_status(domain);
    for (const Json& server : array_member(domain, "nameservers")) {
      // The name as written in the DNS, then as a reader writes it when
      // that differs.
      std::string name(string_member(server, "ldhName"));
      const std::string_view unicode = string_member(server, "unicodeName");
      // The names are compared without regard to case, so "NS1.example.com" beside
      // "ns1.example.com" is not written twice. "xn--bcher-kva.example" with "bücher.example"
      // gives both on one line, parted by a space.
      if (!unicode.empty() && to_lower(unicode) != to_lower(name)) {
        name += (name.empty() ? "" : " ") + std::string(unicode);
      }
      out_.field("nserver", name);
    }
    redactions_at(domain, "nameservers");
    write_secure_dns(domain);
    write_variants(domain);
    write_events(domain);
    write_registrar(domain);
  }

  void write_secure_dns(const Json& domain) {
    const Json* dns = json_member(domain, "secureDNS");
    if (!dns || !dns->is_object()) return;
    // Only a real boolean counts: a missing member or a string such as "true" writes no line, so
    // that an unknown state is not shown as "unsigned".
    if (const Json* is_signed = json_member(*dns, "delegationSigned");
        is_signed && is_signed->is_boolean()) {
      out_.field("dnssec", is_signed->get<bool>() ? "signedDelegation" : "unsigned");
    }
    if (const Json* zone = json_member(*dns, "zoneSigned"); zone && zone->is_boolean()) {
      out_.field("zone-signed", zone->get<bool>() ? "yes" : "no");
    }
    if (const auto life = unsigned_member(*dns, "maxSigLife")) {
      out_.field("max-sig-life", std::to_string(*life) + " seconds");
    }
    // As the records are written in a zone: DS key tag, algorithm, digest
    // type, digest; DNSKEY flags, protocol, algorithm, public key.
    const auto record = [&](const char* list, const char* key,
                            std::initializer_list<const char*> parts) {
      // Each record gets one line, its parts in the order of the list passed in, followed by its
      // own events and links. The events carry the record's key as a prefix, "ds-rdata-" or
      // "dnskey-", to keep them apart from the domain's events.
      for (const Json& data : array_member(*dns, list)) {
        std::vector<std::string> fields;
        for (const char* part : parts) {
          const Json* value = json_member(data, part);
          const std::string text = value ? scalar_text(*value) : std::string();
          if (!trim(text).empty()) fields.push_back(text);
        }
        out_.field(key, join(fields, " "));
        write_events(data, std::string(key) + "-");
        for (const Json& link : array_member(data, "links")) write_link("link", link);
      }
    };
    record("dsData", "ds-rdata", {"keyTag", "algorithm", "digestType", "digest"});
    record("keyData", "dnskey", {"flags", "protocol", "algorithm", "publicKey"});
    for (const auto& [name, value] : dns->items()) {
      // These five are written above. The rest are extensions and start at depth 1, because they
      // already lie one level inside "secureDNS".
      if (name != "delegationSigned" && name != "zoneSigned" && name != "maxSigLife" &&
          name != "dsData" && name != "keyData") {
        write_extension("secureDNS." + safe_key(name), value, 1);
      }
    }
    redactions_at(domain, "secureDNS");
  }

  void write_variants(const Json& domain) {
    for (const Json& variant : array_member(domain, "variants")) {
      // The relation and the table come before the names they apply to; the next variant starts
      // with its own.
      out_.field("variant-relation", joined_strings(array_member(variant, "relation"), ", "));
      out_.field("variant-table", string_member(variant, "idnTable"));
      for (const Json& name : array_member(variant, "variantNames")) {
        std::string value(string_member(name, "ldhName"));
        const std::string_view unicode = string_member(name, "unicodeName");
        if (!unicode.empty()) value += (value.empty() ? "" : " ") + std::string(unicode);
        out_.field("variant", value);
      }
    }
    redactions_at(domain, "variants");
  }

  // The registrar at a glance, as a registry's WHOIS answer names it; its
  // whole block follows with the other entities.
  void write_registrar(const Json& domain) {
    for (const Json& entity : array_member(domain, "entities")) {
      if (!is_registrar(entity)) continue;
      // Reads the card only for its name here; write_entity reads it again for the whole block. A
      // registrar without a name gets no line.
      out_.field("registrar", read_contact_card(entity).name);
      for (const Json& id : array_member(entity, "publicIds")) {
        if (to_lower(string_member(id, "type")) == "iana registrar id") {
          out_.field("registrar iana id", string_member(id, "identifier"));
        }
      }
      for (const Json& inner : array_member(entity, "entities")) {
        // The abuse contact is looked for among the registrar's own entities, one level down, and
        // not among the domain's.
        if (!holds_word(array_member(inner, "roles"), "abuse")) continue;
        const ContactCard abuse = read_contact_card(inner);
        for (const auto& email : abuse.emails) out_.field("abuse-mailbox", email);
        for (const auto& phone : abuse.phones) out_.field("abuse-phone", phone);
      }
      // Stops at the first registrar. A further one is not summed up here but still gets its block
      // with the other entities.
      return;
    }
  }

  void write_ip_addresses(const Json& server) {
    const Json* addresses = json_member(server, "ipAddresses");
    if (!addresses) return;
    // IPv4 addresses come first, whatever the order in the answer.
    for (const char* family : {"v4", "v6"}) {
      for (const std::string_view address : strings_of(array_member(*addresses, family))) {
        out_.field("ip-address", address);
      }
    }
    redactions_at(server, "ipAddresses");
  }

  void write_network(const Json& network) {
    const std::string_view start = string_member(network, "startAddress");
    const std::string_view end = string_member(network, "endAddress");
    const std::string_view version = string_member(network, "ipVersion");
    // Some answers may lack the version, so a colon in the start address decides as well:
    // "2001:db8::" alone is enough for "inet6num".
    const bool v6 = to_lower(version) == "v6" || contains(start, ":");
    if (!start.empty() || !end.empty()) {
      out_.field(v6 ? "inet6num" : "inetnum", std::string(start) + " - " + std::string(end));
    }
    for (const Json& cidr : array_member(network, "cidr0_cidrs")) {
      std::string_view prefix = string_member(cidr, "v4prefix");
      if (prefix.empty()) prefix = string_member(cidr, "v6prefix");
      const auto length = unsigned_member(cidr, "length");
      if (!prefix.empty() && length) {
        out_.field("cidr", std::string(prefix) + "/" + std::to_string(*length));
      } else {
        out_.field("cidr", prefix);
      }
    }
    out_.field("ip-version", version);
    field(network, "type", string_member(network, "type"), "type");
    field(network, "country", string_member(network, "country"), "country");
    field(network, "parent", string_member(network, "parentHandle"), "parentHandle");
    for (const Json& origin : array_member(network, "arin_originas0_originautnums")) {
      // Entries that cannot be read as an unsigned number are skipped.
      if (const auto asn = unsigned_value(origin))
        out_.field("origin", "AS" + std::to_string(*asn));
    }
    write_status(network);
    write_events(network);
  }

  void write_autnum(const Json& autnum) {
    auto first = unsigned_member(autnum, "startAutnum");
    auto last = unsigned_member(autnum, "endAutnum");
    // If one end is missing it takes the value of the other, so from here on both are set or
    // neither is. The comparison below relies on this when it reads last after testing only first.
    if (!first) first = last;
    if (!last) last = first;
    // From 64496 to 64496 gives "aut-num" with AS64496; from 64496 to 64511 gives "as-block" with
    // "AS64496 - AS64511". With neither end there is no line.
    if (first && *first == *last) {
      out_.field("aut-num", "AS" + std::to_string(*first));
    } else if (first) {
      out_.field("as-block", "AS" + std::to_string(*first) + " - AS" + std::to_string(*last));
    }
    field(autnum, "type", string_member(autnum, "type"), "type");
    field(autnum, "country", string_member(autnum, "country"), "country");
    write_status(autnum);
    write_events(autnum);
  }

  // --- entities

  // Whose contact a nested entity is: the owner's roles and handle or name.
  static std::string owner_text(const Json& owner) {
    // The roles say most about an owner, so its class is used only when there are none; the handle
    // is likewise preferred to the DNS name and that to the name on the card. A registrar with the
    // handle 9999 gives "registrar 9999", a name server without roles its class and name.
    std::string text = joined_strings(array_member(owner, "roles"), ", ");
    if (text.empty()) text = to_lower(class_of(owner, ""));
    std::string name(string_member(owner, "handle"));
    if (name.empty()) name = string_member(owner, "ldhName");
    if (name.empty()) name = read_contact_card(owner).name;
    if (!name.empty()) text += (text.empty() ? "" : " ") + name;
    return text;
  }

  void write_card_list(const Json& entity, const ContactCard& card, const CardList& list) {
    // The member access list.values binds more tightly than the .* operator, so this reads the
    // card's vector that the list points to.
    for (const std::string& value : card.*list.values) out_.field(list.key, value);
    redactions_at(entity, list.redaction_field);
  }

  void write_card(const Json& entity, const ContactCard& card) {
    // The redaction fields here, "fn", "n" and "adr" among them, are vCard property names, unlike
    // the JSON member names used for other objects. They must match the names that
    // place_redactions puts in its marks.
    field(entity, name_key(card), card.name, "fn");
    for (const auto& [key, part] : card.name_parts) out_.field(key, part);
    redactions_at(entity, "n");
    field(entity, "kind", card.kind, "kind");
    for (const CardList& list : CARD_LISTS_BEFORE_ADDRESSES) write_card_list(entity, card, list);
    for (const auto& address : card.addresses) {
      // The country follows the lines of its own address, so that two addresses do not mix.
      for (const auto& line : address.lines) out_.field("address", line);
      out_.field("country", address.country);
    }
    redactions_at(entity, "adr");
    for (const CardList& list : CARD_LISTS_AFTER_ADDRESSES) write_card_list(entity, card, list);
    for (const auto& [key, value] : card.others) out_.field(key, value);
  }

  void write_entity(const Json& entity, int depth, const Json* owner, bool top) {
    if (depth > MAX_OBJECT_DEPTH || !entity.is_object()) return;
    const ContactCard card = read_contact_card(entity);
    // As the answer itself an entity is introduced by "handle" and "class", like other objects; as
    // a contact of something else it has "nic-hdl" and no class line.
    if (top) {
      field(entity, "handle", string_member(entity, "handle"), "handle");
      out_.field("class", "entity");
    } else {
      field(entity, "nic-hdl", string_member(entity, "handle"), "handle");
    }
    out_.field("roles", joined_strings(array_member(entity, "roles"), ", "));
    redactions_at(entity, "roles");
    // Entities directly under the answer's object have depth 1 and plainly belong to it. From
    // depth 2 on the blocks follow one another without showing their nesting, so the owner has to
    // be named.
    if (owner && depth > 1) out_.field("contact-of", owner_text(*owner));
    write_card(entity, card);
    write_status(entity);
    write_events(entity);
    // These are events of other objects in which this entity acted, so they go under "acted" and
    // not among its own events. The value is the action and then the date, or whichever of the two
    // is there.
    for (const Json& event : array_member(entity, "asEventActor")) {
      const std::string action = to_lower(string_member(event, "eventAction"));
      std::string value = action;
      const std::string_view date = string_member(event, "eventDate");
      if (!date.empty()) value += (value.empty() ? "" : " ") + std::string(date);
      out_.field("acted", value);
    }
    write_tail(entity, "entity", top);
    out_.end_block();
    for (const char* list : {"networks", "autnums"}) {
      // Gives the class to assume for an item that does not state one; otherwise it would be
      // written without its addresses or numbers.
      const char* fallback = std::string_view(list) == "networks" ? "ip network" : "autnum";
      for (const Json& object : array_member(entity, list)) {
        write_object(object, fallback, depth + 1, false);
      }
    }
    for (const Json& inner : array_member(entity, "entities")) {
      write_entity(inner, depth + 1, &entity, false);
    }
  }

  void write_notices(const Json& answer) {
    for (const Json& notice : array_member(answer, "notices")) {
      out_.comment(string_member(notice, "title"));
      if (const std::string_view type = string_member(notice, "type"); !type.empty()) {
        out_.comment("[" + std::string(type) + "]");
      }
      for (const std::string_view line : strings_of(array_member(notice, "description"))) {
        out_.comment(line);
      }
      // Only the target of a link is shown, as a comment line of its own, without the description
      // that write_link adds.
      for (const Json& link : array_member(notice, "links")) {
        std::string_view href = string_member(link, "href");
        if (href.empty()) href = string_member(link, "value");
        out_.comment(href);
      }
      // Each notice is a block of its own; one that wrote nothing leaves no gap.
      out_.end_block();
    }
  }

  const Json& answer_;
  std::string_view source_url_;
  std::string object_class_;
  TextWriter out_;
  std::vector<RedactionMark> marks_;
  // The keys are addresses of nodes in the answer's tree, which stay valid because the tree is
  // only read. The values are indices into marks_.
  std::unordered_map<const Json*, std::vector<size_t>> by_owner_;
  std::vector<size_t> nowhere_;
  // Indices of the marks already written at a field or at the end of their object.
  std::unordered_set<size_t> shown_;
};

// Collects the links to further RDAP records, in the answer's order and with duplicates kept.
// Relation and media type must both match, without regard to case, so a related web page is not
// taken for an RDAP answer. The targets are copied, as the tree does not outlive the conversion.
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

}  // namespace

// Gives either a whole document or an error, never partial text. asked_class is the class the
// query was for and serves only when the answer does not state its own.
Result<RdapDocument> convert_rdap_answer(std::string_view json, std::string_view source_url,
                                         std::string_view asked_class) {
  auto parsed = parse_bounded_json(json);
  if (!parsed) return Error{"Invalid RDAP answer", parsed.error().cause};
  const Json& object = parsed.value();
  if (!object.is_object()) return Error{"Invalid RDAP answer", "not a JSON object"};
  // Some servers leave the class out; the class asked for is what came,
  // unless it is an error answer (RFC 9083, 6) that came with a success.
  const bool error_body =
      !json_member(object, "objectClassName") && json_member(object, "errorCode");
  const std::string object_class =
      to_lower(class_of(object, error_body ? std::string_view() : asked_class));
  if (object_class.empty()) {
    return Error{"Invalid RDAP answer", "not an RDAP object: no objectClassName"};
  }
  try {
    RdapDocument document;
    document.object_class = object_class;
    // The writer lives only for this statement. The text it returns is its own string, so the
    // document does not depend on the tree, which is freed on return.
    document.text = AnswerWriter(object, source_url, object_class).write();
    if (object_class == "domain") document.related_links = related_links(object);
    return document;
  } catch (const Json::exception& error) {
    // Every access checks its type first; this only keeps a slip from
    // escaping the module.
    return Error{"Invalid RDAP answer", error.what()};
  } catch (const std::bad_alloc&) {
    return Error{"Invalid RDAP answer", "out of memory"};
  }
}

}  // namespace regscope
