/*
 * Writes the blocks of domains, name servers, networks and AS numbers, and hands entities on to
 * write_entity. write_object is the way in: it settles the class, writes handle and name, lets the
 * class's own writer add its fields, and closes with write_tail. Held objects follow after the end
 * of the block, each one level deeper. A domain mentions its name servers and registrar briefly in
 * its own block, and their details come in the later blocks.
 */
#include "rdap_text/answer_writer.hpp"

#include "json/json_members.hpp"
#include "rdap_text/object_classes.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

bool is_registrar(JsonValue entity) {
  return holds_word(array_member(entity, "roles"), "registrar");
}

// A server with nothing but its class and names already has its whole content in the domain's
// "nserver" line, so a block would only repeat it.
bool says_more_than_its_name(JsonValue server) {
  for (const auto& [name, value] : server.members()) {
    if (name != "objectClassName" && name != "ldhName" && name != "unicodeName") return true;
  }
  return false;
}

}  // namespace

// The order matters: write_tail shows the redactions that no field before it has taken, and
// end_block must come before the held objects, whose lines would otherwise run into this block.
void AnswerWriter::write_object(JsonValue object, std::string_view fallback_class, int depth,
                                bool top) {
  if (depth > MAX_OBJECT_DEPTH || !object.is_object()) return;
  // The class is compared with lower-case names below and in the class tables, so "Domain" has to
  // become "domain" here.
  const std::string object_class = to_lower(class_of(object, fallback_class));
  if (object_class == "entity") {
    // An entity reached this way has no owner to name, hence the empty value.
    write_entity(object, depth, JsonValue(), top);
    return;
  }
  field(object, "handle", string_member(object, "handle"), "handle");
  // The member that holds the name is also the field its redaction is looked up by: for a network
  // "name" is written as "netname".
  const ClassName& named = class_name(object_class);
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
  out_.end_block();

  if (object_class == "domain") {
    // Name servers with more to say than their name.
    for (const JsonValue server : array_member(object, "nameservers")) {
      if (says_more_than_its_name(server)) {
        write_object(server, "nameserver", depth + 1, false);
      }
    }
    if (const JsonValue network = json_member(object, "network")) {
      write_object(network, "ip network", depth + 1, false);
    }
  }
  for (const JsonValue entity : array_member(object, "entities")) {
    write_entity(entity, depth + 1, object, false);
  }
}

void AnswerWriter::write_domain(JsonValue domain) {
  write_status(domain);
  for (const JsonValue server : array_member(domain, "nameservers")) {
    // The name as written in the DNS, then as a reader writes it when
    // that differs.
    std::string name(string_member(server, "ldhName"));
    const std::string_view unicode = string_member(server, "unicodeName");
    // Compared without regard to case, so a plain ASCII name given in both members is written
    // once; "xn--bcher-kva.example" is followed by "bücher.example".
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

void AnswerWriter::write_secure_dns(JsonValue domain) {
  const JsonValue dns = json_member(domain, "secureDNS");
  if (!dns.is_object()) return;
  // Only a real boolean gives a line. A missing member must not read as "unsigned", which would be
  // a statement the answer did not make.
  if (const JsonValue is_signed = json_member(dns, "delegationSigned"); is_signed.is_boolean()) {
    out_.field("dnssec", is_signed.boolean() ? "signedDelegation" : "unsigned");
  }
  if (const JsonValue zone = json_member(dns, "zoneSigned"); zone.is_boolean()) {
    out_.field("zone-signed", zone.boolean() ? "yes" : "no");
  }
  if (const auto life = unsigned_member(dns, "maxSigLife")) {
    out_.field("max-sig-life", std::to_string(*life) + " seconds");
  }
  // As the records are written in a zone: DS key tag, algorithm, digest
  // type, digest; DNSKEY flags, protocol, algorithm, public key.
  const auto record = [&](const char* list, const char* key,
                          std::initializer_list<const char*> parts) {
    for (const JsonValue data : array_member(dns, list)) {
      std::vector<std::string> fields;
      for (const char* part : parts) {
        // Numbers and strings are both taken as text. A part that is missing or blank is left out,
        // and the others move up.
        const std::string text = scalar_text(json_member(data, part));
        if (!trim(text).empty()) fields.push_back(text);
      }
      out_.field(key, join(fields, " "));
      // The prefix keeps these events apart from the domain's own: their keys begin with
      // "ds-rdata-" or "dnskey-".
      write_events(data, std::string(key) + "-");
      for (const JsonValue link : array_member(data, "links")) write_link("link", link);
    }
  };
  record("dsData", "ds-rdata", {"keyTag", "algorithm", "digestType", "digest"});
  record("keyData", "dnskey", {"flags", "protocol", "algorithm", "publicKey"});
  // What the lines above did not handle is listed as an extension. It starts at depth 1 because
  // "secureDNS." already stands for one level of the key.
  for (const auto& [name, value] : dns.sorted_members()) {
    if (name != "delegationSigned" && name != "zoneSigned" && name != "maxSigLife" &&
        name != "dsData" && name != "keyData") {
      write_extension("secureDNS." + safe_key(name), value, 1);
    }
  }
  redactions_at(domain, "secureDNS");
}

// A variant can hold several names; relation and table are written once, ahead of the names they
// apply to.
void AnswerWriter::write_variants(JsonValue domain) {
  for (const JsonValue variant : array_member(domain, "variants")) {
    out_.field("variant-relation", joined_strings(array_member(variant, "relation"), ", "));
    out_.field("variant-table", string_member(variant, "idnTable"));
    for (const JsonValue name : array_member(variant, "variantNames")) {
      std::string value(string_member(name, "ldhName"));
      const std::string_view unicode = string_member(name, "unicodeName");
      if (!unicode.empty()) value += (value.empty() ? "" : " ") + std::string(unicode);
      out_.field("variant", value);
    }
  }
  redactions_at(domain, "variants");
}

// Takes the first entity with the registrar role and stops there. Abuse contacts are looked for
// only among the entities directly inside it.
void AnswerWriter::write_registrar(JsonValue domain) {
  for (const JsonValue entity : array_member(domain, "entities")) {
    if (!is_registrar(entity)) continue;
    out_.field("registrar", read_contact_card(entity).name);
    for (const JsonValue id : array_member(entity, "publicIds")) {
      // The type is free text in the answer, so its case is ignored.
      if (to_lower(string_member(id, "type")) == "iana registrar id") {
        out_.field("registrar iana id", string_member(id, "identifier"));
      }
    }
    for (const JsonValue inner : array_member(entity, "entities")) {
      if (!holds_word(array_member(inner, "roles"), "abuse")) continue;
      const ContactCard abuse = read_contact_card(inner);
      for (const auto& email : abuse.emails) out_.field("abuse-mailbox", email);
      for (const auto& phone : abuse.phones) out_.field("abuse-phone", phone);
    }
    return;
  }
}

void AnswerWriter::write_ip_addresses(JsonValue server) {
  const JsonValue addresses = json_member(server, "ipAddresses");
  if (!addresses) return;
  // Fixes the order: the IPv4 addresses come before the IPv6 ones, whatever the order in the
  // answer.
  for (const char* family : {"v4", "v6"}) {
    for (const std::string_view address : strings_of(array_member(addresses, family))) {
      out_.field("ip-address", address);
    }
  }
  redactions_at(server, "ipAddresses");
}

void AnswerWriter::write_network(JsonValue network) {
  const std::string_view start = string_member(network, "startAddress");
  const std::string_view end = string_member(network, "endAddress");
  const std::string_view version = string_member(network, "ipVersion");
  // The colon in the start address decides when "ipVersion" is missing or says something else,
  // since only IPv6 addresses contain one.
  const bool v6 = to_lower(version) == "v6" || contains(start, ":");
  if (!start.empty() || !end.empty()) {
    out_.field(v6 ? "inet6num" : "inetnum", std::string(start) + " - " + std::string(end));
  }
  for (const JsonValue cidr : array_member(network, "cidr0_cidrs")) {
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
  for (const JsonValue origin : array_member(network, "arin_originas0_originautnums")) {
    // Items that cannot be read as an unsigned number are passed over.
    if (const auto asn = unsigned_value(origin)) out_.field("origin", "AS" + std::to_string(*asn));
  }
  write_status(network);
  write_events(network);
}

void AnswerWriter::write_autnum(JsonValue autnum) {
  auto first = unsigned_member(autnum, "startAutnum");
  auto last = unsigned_member(autnum, "endAutnum");
  // One missing end takes the value of the other, so after these two lines either both are set or
  // neither is. A lone 64496 gives "aut-num: AS64496", the range 64496 to 64511 gives "as-block:
  // AS64496 - AS64511", and with neither no number line is written.
  if (!first) first = last;
  if (!last) last = first;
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

}  // namespace regscope
