/*
 * Writes an entity as one block: its handle and roles, its contact card, then the members shared
 * with other objects. The card is read once into a ContactCard, and tables of member pointers
 * drive the lists whose values are plain strings. Once the block is ended, the networks, AS
 * numbers and entities it holds follow as blocks of their own. Those go through write_object or
 * back into write_entity, one level deeper each time.
 */
#include "rdap_text/answer_writer.hpp"

#include "json/json_members.hpp"
#include "rdap_text/object_classes.hpp"
#include "text/text.hpp"

namespace regscope {

// The lists of a contact card in the order written: the key of each value,
// and the vCard property a redaction names it by.
struct CardList {
  // Names the list inside the card, so that one loop can write lists of different members; a new
  // list of strings needs only a row in a table.
  std::vector<std::string> ContactCard::*values;
  std::string_view key;
  std::string_view redaction_field;
};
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

namespace {

// The key that names a contact, as RPSL names its objects.
std::string_view name_key(const ContactCard& card) {
  if (card.kind == "org") return "org-name";
  if (card.kind == "group") return "role";
  return "person";
}

// Whose contact a nested entity is: the owner's roles and handle or name.
std::string owner_text(JsonValue owner) {
  std::string text = joined_strings(array_member(owner, "roles"), ", ");
  if (text.empty()) text = to_lower(class_of(owner, ""));
  std::string name(string_member(owner, "handle"));
  if (name.empty()) name = string_member(owner, "ldhName");
  if (name.empty()) name = read_contact_card(owner).name;
  if (!name.empty()) text += (text.empty() ? "" : " ") + name;
  return text;
}

}  // namespace

void AnswerWriter::write_card_list(JsonValue entity, const ContactCard& card,
                                   const CardList& list) {
  for (const std::string& value : card.*list.values) out_.field(list.key, value);
  redactions_at(entity, list.redaction_field);
}

void AnswerWriter::write_card(JsonValue entity, const ContactCard& card) {
  field(entity, name_key(card), card.name, "fn");
  for (const auto& [key, part] : card.name_parts) out_.field(key, part);
  redactions_at(entity, "n");
  field(entity, "kind", card.kind, "kind");
  for (const CardList& list : CARD_LISTS_BEFORE_ADDRESSES) write_card_list(entity, card, list);
  for (const auto& address : card.addresses) {
    for (const auto& line : address.lines) out_.field("address", line);
    out_.field("country", address.country);
  }
  redactions_at(entity, "adr");
  for (const CardList& list : CARD_LISTS_AFTER_ADDRESSES) write_card_list(entity, card, list);
  for (const auto& [key, value] : card.others) out_.field(key, value);
}

void AnswerWriter::write_entity(JsonValue entity, int depth, JsonValue owner, bool top) {
  // write_entity and write_object call each other, and this check at their start ends the
  // recursion.
  if (depth > MAX_OBJECT_DEPTH || !entity.is_object()) return;
  const ContactCard card = read_contact_card(entity);
  if (top) {
    field(entity, "handle", string_member(entity, "handle"), "handle");
    out_.field("class", "entity");
  } else {
    field(entity, "nic-hdl", string_member(entity, "handle"), "handle");
  }
  out_.field("roles", joined_strings(array_member(entity, "roles"), ", "));
  redactions_at(entity, "roles");
  // An entity held directly by an object at depth 0 has depth 1 and gets no such line, since its
  // roles already relate to that object. From depth 2 on the owner must be named, because the
  // blocks stand one after another without nesting.
  if (owner && depth > 1) out_.field("contact-of", owner_text(owner));
  write_card(entity, card);
  write_status(entity);
  write_events(entity);
  for (const JsonValue event : array_member(entity, "asEventActor")) {
    const std::string action = to_lower(string_member(event, "eventAction"));
    std::string value = action;
    const std::string_view date = string_member(event, "eventDate");
    if (!date.empty()) value += (value.empty() ? "" : " ") + std::string(date);
    out_.field("acted", value);
  }
  write_tail(entity, "entity", top);
  // The held objects start blocks of their own, so this one must be ended before any of them is
  // written.
  out_.end_block();
  for (const char* list : {"networks", "autnums"}) {
    // Used for a held object that does not name its class itself.
    const char* fallback = std::string_view(list) == "networks" ? "ip network" : "autnum";
    for (const JsonValue object : array_member(entity, list)) {
      write_object(object, fallback, depth + 1, false);
    }
  }
  for (const JsonValue inner : array_member(entity, "entities")) {
    write_entity(inner, depth + 1, entity, false);
  }
}

}  // namespace regscope
