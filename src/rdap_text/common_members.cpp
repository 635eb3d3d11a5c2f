/*
 * Writes the members that objects of different classes share, each as lines in the common output.
 * The class writers call the status and event writers where these belong in their block, and
 * write_tail closes the block with the rest. write_tail also lists members that no class writer
 * knows, walking their values recursively. Redactions of a field are asked for right after its
 * lines, and those still left over come near the end of the tail.
 */
#include "rdap_text/answer_writer.hpp"

#include "json/json_members.hpp"
#include "json/rdap_events.hpp"
#include "rdap_text/object_classes.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

// Unknown members are listed down to this depth of their value.
constexpr int MAX_EXTENSION_DEPTH = 4;

}  // namespace

void AnswerWriter::write_status(JsonValue object) {
  for (const std::string_view status : strings_of(array_member(object, "status"))) {
    out_.field("status", status);
  }
  redactions_at(object, "status");
}

// The date and the actor share one line: "2024-01-01 by X", or "by X" when there is no date. The
// event's links follow directly, so they stand next to the event they belong to.
void AnswerWriter::write_event(std::string_view key, JsonValue event) {
  std::string value(string_member(event, "eventDate"));
  const std::string_view actor = string_member(event, "eventActor");
  if (!actor.empty()) value += (value.empty() ? "by " : " by ") + std::string(actor);
  out_.field(key, value);
  for (const JsonValue link : array_member(event, "links")) write_link("link", link);
}

// Works in two passes over the events read once: the outer loop over the table fixes the order of
// known actions, the inner one keeps the answer's order among events of the same action. An event
// without an action that the table does not know either is left out.
void AnswerWriter::write_events(JsonValue object, std::string_view prefix) {
  const JsonValue events = array_member(object, "events");
  if (events.empty()) return;
  // Each event's action once, lower case, and the row it is known by.
  struct Read {
    JsonValue event;
    std::string action;
    const RdapEventAction* known;
  };
  std::vector<Read> read;
  for (const JsonValue event : events) {
    std::string action = to_lower(string_member(event, "eventAction"));
    const RdapEventAction* known = nullptr;
    for (const RdapEventAction& entry : RDAP_EVENT_ACTIONS) {
      // The pointer identifies the table row, and the first pass below compares it by address, so
      // both loops must run over the same table.
      if (entry.action == action) known = &entry;
    }
    read.push_back({event, std::move(action), known});
  }
  const std::string start(prefix);
  for (const RdapEventAction& known : RDAP_EVENT_ACTIONS) {
    for (const Read& event : read) {
      if (event.known == &known) write_event(start + std::string(known.text_key), event.event);
    }
  }
  for (const Read& event : read) {
    if (!event.known && !event.action.empty()) {
      write_event(start + safe_key(event.action), event.event);
    }
  }
  redactions_at(object, "events");
}

void AnswerWriter::write_link(std::string_view key, JsonValue link) {
  std::string value(string_member(link, "href"));
  if (value.empty()) value = string_member(link, "value");
  if (value.empty()) return;
  std::vector<std::string> about;
  for (const char* name : {"rel", "type", "title", "hreflang", "media"}) {
    const JsonValue part = json_member(link, name);
    if (!part) continue;
    // "hreflang" may be one string or an array of them, so both forms are read.
    const std::string text = part.is_array() ? joined_strings(part, " ") : scalar_text(part);
    if (!trim(text).empty()) about.push_back(text);
  }
  if (!about.empty()) value += " (" + join(about, ", ") + ")";
  out_.field(key, value);
}

void AnswerWriter::write_remarks(JsonValue object) {
  for (const JsonValue remark : array_member(object, "remarks")) {
    out_.field("remarks", string_member(remark, "title"));
    if (const std::string_view type = string_member(remark, "type"); !type.empty()) {
      out_.field("remarks", "[" + std::string(type) + "]");
    }
    for (const std::string_view line : strings_of(array_member(remark, "description"))) {
      out_.field("remarks", line);
    }
    for (const JsonValue link : array_member(remark, "links")) write_link("remarks", link);
  }
  redactions_at(object, "remarks");
}

void AnswerWriter::write_public_ids(JsonValue object) {
  for (const JsonValue id : array_member(object, "publicIds")) {
    std::string value(string_member(id, "identifier"));
    const std::string_view type = string_member(id, "type");
    if (!type.empty()) value += " (" + std::string(type) + ")";
    out_.field("public-id", value);
  }
  redactions_at(object, "publicIds");
}

// Must come after the class's own members and before the block is ended, because
// remaining_redactions shows the marks that no earlier field has taken.
void AnswerWriter::write_tail(JsonValue object, std::string_view object_class, bool top) {
  field(object, "whois-server", string_member(object, "port43"), "port43");
  write_public_ids(object);
  field(object, "language", string_member(object, "lang"), "lang");
  write_remarks(object);
  for (const JsonValue link : array_member(object, "links")) write_link("link", link);
  // The members of extensions in the order of their names.
  bool unknown = false;
  // Looks for an unknown member first, so that the sorted walk is made only for objects that have
  // one.
  for (const auto& [name, value] : object.members()) {
    unknown = unknown || !is_known_member(object_class, name, top);
  }
  if (unknown) {
    for (const auto& [name, value] : object.sorted_members()) {
      if (!is_known_member(object_class, name, top)) write_extension(safe_key(name), value, 0);
    }
  }
  remaining_redactions(object);
  // The answer's own object says which regional registry served it.
  if (top) {
    if (source_registry_) out_.field("source", rir_source_name(*source_registry_));
  }
}

// An object adds ".name" to the key, while an array repeats the key for each item; both go one
// level deeper. {"a": [1, 2]} under "ext" gives "ext.a: 1" and "ext.a: 2", with the numbers at
// depth 2. Values below the depth limit are dropped, which also bounds the recursion.
void AnswerWriter::write_extension(const std::string& key, JsonValue value, int depth) {
  if (depth > MAX_EXTENSION_DEPTH) return;
  if (value.is_object()) {
    for (const auto& [name, inner] : value.sorted_members()) {
      write_extension(key + "." + safe_key(name), inner, depth + 1);
    }
  } else if (value.is_array()) {
    for (const JsonValue item : value) write_extension(key, item, depth + 1);
  } else {
    out_.field(key, scalar_text(value));
  }
}

}  // namespace regscope
