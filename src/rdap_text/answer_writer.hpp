#pragma once

// The writer of one RDAP answer's text (rdap_text.hpp), shared by the
// files of its sections: the answer as a whole (rdap_text.cpp), the members
// every object may have (common_members.cpp), the blocks of domains, name
// servers, networks and AS numbers (object_blocks.cpp), and entities with
// their contact cards (entity_blocks.cpp).

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "json/contact_card.hpp"
#include "json/json_value.hpp"
#include "rdap_text/redaction.hpp"
#include "rdap_text/text_lines.hpp"
#include "registry/registry.hpp"

namespace regscope {

struct CardList;

class AnswerWriter {
 public:
  // `expected_bytes`: about how long the text will be; 0 when not known.
  AnswerWriter(JsonValue answer, std::string_view source_url, std::string_view object_class,
               std::optional<Rir> source_registry, size_t expected_bytes = 0);

  std::string write();

 private:
  // Objects nest (a registrar's abuse contact, an organisation's contacts,
  // a name server's contacts); a hostile answer could nest them without
  // end.
  static constexpr int MAX_OBJECT_DEPTH = 8;

  // --- redactions at their field (rdap_text.cpp)
  void redactions_at(JsonValue owner, std::string_view field);
  // The marks of an object not yet shown at a field of their own.
  void remaining_redactions(JsonValue owner);
  // The field, then the redactions of it.
  void field(JsonValue owner, std::string_view key, std::string_view value,
             std::string_view redaction_field);
  void write_notices(JsonValue answer);

  // --- members every object may have (common_members.cpp)
  void write_status(JsonValue object);
  void write_event(std::string_view key, JsonValue event);
  // Known actions in the order of RDAP_EVENT_ACTIONS, then others in the
  // answer's order under a key made from the action. `prefix` tells the
  // events of a part ("dnskey-") from the object's.
  void write_events(JsonValue object, std::string_view prefix = {});
  void write_link(std::string_view key, JsonValue link);
  void write_remarks(JsonValue object);
  void write_public_ids(JsonValue object);
  // The members after the class's own: where else to ask, identifiers,
  // language, remarks, links, the members of extensions, and for the
  // answer's own object (`top`) its "source".
  void write_tail(JsonValue object, std::string_view object_class, bool top);
  void write_extension(const std::string& key, JsonValue value, int depth);

  // --- objects (object_blocks.cpp)
  // The object's own block, then the blocks of the objects it holds.
  void write_object(JsonValue object, std::string_view fallback_class, int depth, bool top);
  void write_domain(JsonValue domain);
  void write_secure_dns(JsonValue domain);
  void write_variants(JsonValue domain);
  // The registrar at a glance, as a registry's WHOIS answer names it; its
  // whole block follows with the other entities.
  void write_registrar(JsonValue domain);
  void write_ip_addresses(JsonValue server);
  void write_network(JsonValue network);
  void write_autnum(JsonValue autnum);

  // --- entities (entity_blocks.cpp)
  void write_card_list(JsonValue entity, const ContactCard& card, const CardList& list);
  void write_card(JsonValue entity, const ContactCard& card);
  void write_entity(JsonValue entity, int depth, JsonValue owner, bool top);

  JsonValue answer_;
  std::string_view source_url_;
  std::string object_class_;
  std::optional<Rir> source_registry_;
  RdapLines out_;
  std::vector<RedactionMark> marks_;
  // The marks of each owner, by its position in the answer.
  std::unordered_map<size_t, std::vector<size_t>> by_owner_;
  std::vector<size_t> nowhere_;
  std::unordered_set<size_t> shown_;
};

}  // namespace regscope
