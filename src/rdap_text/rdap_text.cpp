/*
 * Turns one parsed RDAP object into text in a single pass. The constructor sorts the answer's
 * redactions by the JSON object they belong to, and write() then emits the blocks in order, with
 * field() putting a redaction right after the field it stands for. The set of shown marks is
 * shared by redactions_at() and remaining_redactions(), so a mark goes out under its owner once at
 * most. Each writer serves one conversion: rdap_text() builds it, calls write() and drops it.
 */
#include "rdap_text/rdap_text.hpp"

#include "json/json_members.hpp"
#include "rdap_text/answer_writer.hpp"

namespace regscope {

AnswerWriter::AnswerWriter(JsonValue answer, std::string_view source_url,
                           std::string_view object_class, std::optional<Rir> source_registry,
                           size_t expected_bytes)
    : answer_(answer),
      source_url_(source_url),
      object_class_(object_class),
      source_registry_(source_registry),
      out_(expected_bytes) {
  // A mark's index is the size of marks_ before it is appended, so it must be filed first: the
  // first mark is filed as 0, then becomes marks_[0].
  for (auto& mark : place_redactions(answer)) {
    if (mark.owner) {
      by_owner_[mark.owner.position()].push_back(marks_.size());
    } else {
      nowhere_.push_back(marks_.size());
    }
    marks_.push_back(std::move(mark));
  }
}

std::string AnswerWriter::write() {
  const JsonValue answer = answer_;
  const std::string_view object_class = object_class_;
  const bool is_entity = object_class == "entity";

  if (is_entity) {
    write_entity(answer, 0, JsonValue(), true);
  } else {
    write_object(answer, object_class, 0, true);
  }
  // These marks have no owner to look up, so they are written here or nowhere, under one common
  // key and with their summary.
  for (const size_t index : nowhere_) out_.field("redacted", marks_[index].summary);
  out_.end_block();

  write_notices(answer);
  out_.field("rdap-conformance", joined_strings(array_member(answer, "rdapConformance"), ", "));
  out_.field("rdap-source", source_url_);
  return out_.take();
}

void AnswerWriter::redactions_at(JsonValue owner, std::string_view field) {
  if (marks_.empty()) return;
  const auto found = by_owner_.find(owner.position());
  if (found == by_owner_.end()) return;
  for (const size_t index : found->second) {
    RedactionMark& mark = marks_[index];
    // Several fields may ask for the same mark; the second request finds it in shown_.
    if (mark.field != field || shown_.count(index)) continue;
    out_.field(mark.key, mark.text);
    shown_.insert(index);
  }
}

// Takes whatever redactions_at() has not matched for this owner, so it belongs after the owner's
// last field: called earlier, it would use up marks that later fields should show.
void AnswerWriter::remaining_redactions(JsonValue owner) {
  if (marks_.empty()) return;
  const auto found = by_owner_.find(owner.position());
  if (found == by_owner_.end()) return;
  for (const size_t index : found->second) {
    if (shown_.count(index)) continue;
    out_.field(marks_[index].key, marks_[index].text);
    shown_.insert(index);
  }
}

void AnswerWriter::field(JsonValue owner, std::string_view key, std::string_view value,
                         std::string_view redaction_field) {
  out_.field(key, value);
  redactions_at(owner, redaction_field);
}

void AnswerWriter::write_notices(JsonValue answer) {
  for (const JsonValue notice : array_member(answer, "notices")) {
    out_.comment(string_member(notice, "title"));
    if (const std::string_view type = string_member(notice, "type"); !type.empty()) {
      out_.comment("[" + std::string(type) + "]");
    }
    for (const std::string_view line : strings_of(array_member(notice, "description"))) {
      out_.comment(line);
    }
    for (const JsonValue link : array_member(notice, "links")) {
      std::string_view href = string_member(link, "href");
      // A link without a usable "href" falls back to its "value".
      if (href.empty()) href = string_member(link, "value");
      out_.comment(href);
    }
    out_.end_block();
  }
}

std::string rdap_text(JsonValue answer, std::string_view object_class, std::string_view source_url,
                      std::optional<Rir> source_registry) {
  return AnswerWriter(answer, source_url, object_class, source_registry).write();
}

std::string rdap_text(const ParsedJson& answer, std::string_view object_class,
                      std::string_view source_url, std::optional<Rir> source_registry) {
  // The text of a large answer runs to about the length of its JSON (name
  // servers and contacts), less where the JSON repeats names: room for a
  // little more is made once.
  const size_t expected = answer.text_bytes() + answer.text_bytes() / 4;
  return AnswerWriter(answer.root(), source_url, object_class, source_registry, expected).write();
}

}  // namespace regscope
