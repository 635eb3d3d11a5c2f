/*
 * Turns the entries of an answer's "redacted" member into marks, each with an owner object, a
 * field name and ready-made text. place_redactions takes one entry at a time: it builds the texts,
 * then finds places by following the entry's path, or by its registered name when no path could be
 * parsed. A path that parses but selects nothing does not fall back to the name; the points where
 * it stopped are used instead. Within the limits, each place gives one mark, and an entry with no
 * usable place gives a mark without an owner.
 */
#include "rdap_text/redaction.hpp"

#include <set>
#include <tuple>

#include "json/json_members.hpp"
#include "rdap_text/redaction_path.hpp"
#include "text/ascii.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

// --- registered names ("Registrant Email"), for entries without a path

struct RoleWord {
  std::string_view word;
  std::string_view role;
};
// The first word of a name in lower case, and the value to look for in "roles": "Tech Email" and
// "Technical Email" both lead to "technical".
constexpr RoleWord REDACTION_ROLES[] = {
    {"registrant", "registrant"},         {"tech", "technical"},
    {"technical", "technical"},           {"admin", "administrative"},
    {"administrative", "administrative"}, {"billing", "billing"},
};

struct FieldWords {
  std::string_view words;
  std::string_view field;
};
// The words after the role must match a row as a whole. The address parts share "adr", so marks
// for "Registrant Street" and "Registrant City" stand at one field and differ only in their key.
constexpr FieldWords REDACTION_FIELDS[] = {
    {"id", "handle"},       {"name", "fn"},     {"organization", "org"},
    {"street", "adr"},      {"city", "adr"},    {"state/province", "adr"},
    {"postal code", "adr"}, {"country", "adr"}, {"phone", "tel"},
    {"phone ext", "tel"},   {"fax", "fax"},     {"fax ext", "fax"},
    {"email", "email"},
};

// Looks at all direct entities before going into the first of them, so a direct contact wins over
// a nested one. The depth limit keeps a deeply nested answer from recursing without end; a role
// that is not found gives an absent value.
JsonValue entity_with_role(JsonValue object, std::string_view role, int depth) {
  if (depth > 8) return {};
  const JsonValue entities = array_member(object, "entities");
  for (const JsonValue entity : entities) {
    if (holds_word(array_member(entity, "roles"), role)) return entity;
  }
  for (const JsonValue entity : entities) {
    if (const JsonValue found = entity_with_role(entity, role, depth + 1)) return found;
  }
  return {};
}

// "Registry Domain ID", "Registry Tech ID", "Registrant Email", "Tech Phone Ext".
std::optional<PathCursor> place_by_name(JsonValue answer, std::string_view name) {
  std::string words = to_lower(trim(name));
  // Tested before the prefix is cut: "domain id" would fail below, as "domain" is no role.
  if (words == "registry domain id") return PathCursor{answer, answer, "handle", false, false};
  // Cuts the 9 characters of "registry ", so "registry tech id" is read as "tech id": role
  // "technical", field "handle".
  if (starts_with(words, "registry ")) words = words.substr(9);
  const size_t space = words.find(' ');
  if (space == std::string::npos) return std::nullopt;
  const std::string_view first = std::string_view(words).substr(0, space);
  const std::string_view rest = std::string_view(words).substr(space + 1);
  for (const auto& [word, role] : REDACTION_ROLES) {
    if (first != word) continue;
    for (const auto& [field_words, field] : REDACTION_FIELDS) {
      if (rest != field_words) continue;
      const JsonValue entity = entity_with_role(answer, role, 0);
      // The entity may be absent here. The cursor then has no owner, and place_redactions makes a
      // mark that points nowhere.
      return PathCursor{entity, entity, std::string(field), false, false};
    }
  }
  return std::nullopt;
}

// --- the entries

// A member by name in any letter case: servers write "prePath" as
// "prepath" too.
// Of several, the first in the order of their names, as a map holds them:
// the least name, and of a name written twice the last.
JsonValue member_any_case(JsonValue object, std::string_view key) {
  const std::string wanted = to_lower(key);
  std::string_view best_name;
  JsonValue best;
  for (const auto& [name, value] : object.members()) {
    const bool same =
        is_ascii(name) ? equals_ignoring_ascii_case(name, wanted) : to_lower(name) == wanted;
    // With both "prepath" and "prePath" present, "prePath" wins, as capitals sort first. The "<="
    // lets a later member of the same name replace the earlier one.
    if (same && (!best || name <= best_name)) {
      best_name = name;
      best = value;
    }
  }
  return best;
}

std::string text_of(JsonValue object, const char* key) {
  return std::string(member_any_case(object, key).string());
}

// A name or reason: {"type": ..., "description": ...}, or a bare string.
std::string described(JsonValue entry, const char* key) {
  const JsonValue value = member_any_case(entry, key);
  if (!value) return {};
  if (value.is_string()) return std::string(value.string());
  std::string text = text_of(value, "description");
  return trim(text).empty() ? text_of(value, "type") : text;
}

// Runs of other characters become one hyphen and leading ones vanish, so the key holds only a-z,
// 0-9 and hyphens, at most 64 bytes, whatever the name contains.
std::string redaction_key(std::string_view name) {
  std::string key;
  for (const char c : to_lower(name)) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (kept) {
      key += c;
    } else if (!key.empty() && key.back() != '-') {
      key += '-';
    }
    if (key.size() >= 64) break;
  }
  while (!key.empty() && key.back() == '-') key.pop_back();
  return key.empty() ? "redacted" : key;
}

// The field a replacement path names ("contact-uri").
std::string replacement_field(JsonValue answer, JsonValue entry) {
  // Takes the first node found, or else the first place where the path stopped; an empty result
  // leaves out the "; see" part.
  const auto steps = parse_redaction_path(text_of(entry, "replacementPath"));
  if (!steps) return {};
  PathPlaces resolved = resolve_path(answer, *steps);
  if (!resolved.found.empty()) return resolved.found.front().field;
  return resolved.missing.empty() ? std::string() : resolved.missing.front().field;
}

}  // namespace

std::vector<RedactionMark> place_redactions(JsonValue answer) {
  std::vector<RedactionMark> marks;
  const JsonValue entries = member_any_case(answer, "redacted");
  if (!entries.is_array()) return marks;
  size_t read = 0;
  std::set<std::tuple<size_t, std::string, std::string>> placed;
  for (const JsonValue entry : entries) {
    if (!entry.is_object()) continue;
    // Only objects count towards the limit, as other elements are skipped above.
    if (read++ == MAX_REDACTIONS) break;
    const std::string name = described(entry, "name");
    const std::string reason = described(entry, "reason");
    const std::string method = to_lower(text_of(entry, "method"));

    std::string text = method == "partialvalue" ? "(partly redacted" : "(redacted";
    if (!trim(reason).empty()) text += ": " + reason;
    if (method == "replacementvalue") {
      const std::string field = replacement_field(answer, entry);
      if (!field.empty()) text += "; see " + field;
    }
    text += ")";
    std::string summary = trim(name).empty() ? "unnamed field" : name;
    const std::string how = method.empty() ? "removal" : text_of(entry, "method");
    summary += " (" + how + (trim(reason).empty() ? "" : ": " + reason) + ")";

    RedactionMark mark{JsonValue(), "", redaction_key(name), std::move(text), std::move(summary)};
    std::vector<PathCursor> places;
    const std::string language = to_lower(text_of(entry, "pathLang"));
    const bool jsonpath = language.empty() || language == "jsonpath";
    std::string path = text_of(entry, "postPath");
    // An empty path does not parse, so an entry without either path goes on to the lookup by name.
    if (path.empty()) path = text_of(entry, "prePath");
    if (const auto steps = jsonpath ? parse_redaction_path(path) : std::nullopt) {
      PathPlaces resolved = resolve_path(answer, *steps);
      places = resolved.found.empty() ? std::move(resolved.missing) : std::move(resolved.found);
    } else if (auto by_name = place_by_name(answer, name)) {
      places.push_back(std::move(*by_name));
    }
    bool anywhere = false;
    for (const PathCursor& place : places) {
      // A whole list of objects ("entities") is no field to stand at.
      if (!place.owner || is_object_list(place.field)) continue;
      // Set before the check for repeats: an entry whose marks all exist already must not add one
      // that points nowhere.
      anywhere = true;
      // A slice names several parts of one field, and entries repeat: one
      // mark for each field and name.
      if (!placed.emplace(place.owner.position(), place.field, mark.key).second) continue;
      if (marks.size() == MAX_REDACTION_MARKS) return marks;
      RedactionMark at = mark;
      at.owner = place.owner;
      at.field = place.field;
      marks.push_back(std::move(at));
    }
    // These marks do not pass through the set, so repeated entries without a place each make one.
    if (!anywhere && marks.size() < MAX_REDACTION_MARKS) marks.push_back(std::move(mark));
  }
  return marks;
}

}  // namespace regscope
