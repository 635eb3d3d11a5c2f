/*
 * Collects the answers of one lookup and writes them as a JSON document. Each answer is searched
 * for fields, which fill the gaps left by earlier answers, and is then stored for output, even
 * when it lends no fields. Its position in answers_ is the index that field sources refer to, so
 * answers must stay in the order they were added. An error discards what was gathered, and write()
 * then gives the error in place of the protocol and the found flag.
 */
#include "fields/json_document.hpp"

#include <sstream>

#include "fields/no_match.hpp"
#include "fields/rdap_fields.hpp"
#include "fields/whois_fields.hpp"
#include "json/bounded_json.hpp"
#include "json/json_output.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

// Whether a WHOIS answer holds the queried object: it gives a field of it
// beyond a name and a status, or it does not say that it holds none.
bool answer_holds_object(std::string_view text, const FoundFields& found) {
  for (const auto& [name, value] : found.fields.items()) {
    // One such field settles the matter before the text is searched: an answer with an "expires"
    // field counts as holding the object even if a notice in it reads like a failed search.
    if (name != "name" && name != "status") return true;
  }
  if (says_not_found(text)) return false;
  if (const auto status = found.fields.find("status"); status != found.fields.end()) {
    for (const auto& item : *status) {
      // The status is lowered before an exact comparison, so entries of FREE_STATUSES match only
      // if they are in lower case. A single free status among several is enough.
      const std::string lower = to_lower(item.get<std::string>());
      for (const std::string_view free : FREE_STATUSES) {
        if (lower == free) return false;
      }
    }
  }
  return true;
}

}  // namespace

JsonDocument::JsonDocument(std::string query, std::optional<std::string> query_ascii,
                           std::string protocol, ObjectKind kind)
    : query_(std::move(query)), protocol_(std::move(protocol)), kind_(kind) {
  // Compares with the member query_, because the parameter `query` has been moved from by now.
  // When the two forms are equal nothing is kept, and ascii_query() falls back to query_.
  if (query_ascii && *query_ascii != query_) query_ascii_ = std::move(query_ascii);
}

void JsonDocument::add_whois_answer(std::string server, std::string_view role, std::string text) {
  // Taken before the push_back below, so it equals the position this answer will have.
  const size_t index = answers_.size();
  FoundFields fields = whois_fields(text, kind_, index, ascii_query());
  // An answer that holds nothing lends no fields, not even the name it
  // was asked for.
  if (answer_holds_object(text, fields)) {
    holds_object_ = true;
    merge_fields(found_, fields);
  }
  // The text is moved only here, after both readings of it. The empty last member marks the answer
  // as WHOIS for write().
  answers_.push_back({std::move(server), std::string(role), std::move(text), std::nullopt});
}

void JsonDocument::add_whois_dates(std::string server, std::string_view role, std::string text) {
  const size_t index = answers_.size();
  const FoundFields fields = whois_fields(text, kind_, index, ascii_query());
  // holds_object_ is left as it was: this answer only supplies dates and does not decide whether
  // the object was found.
  if (answer_holds_object(text, fields)) {
    for (const std::string_view date : WHOIS_DATES) {
      const std::string name(date);
      const auto value = fields.fields.find(name);
      // If earlier answers gave "expires" and this one has "created" and "expires", only "created"
      // is taken, with a source that points to this answer.
      if (value == fields.fields.end() || found_.fields.contains(name)) continue;
      set_field(found_, name, *value, fields.sources.at(name));
    }
  }
  answers_.push_back({std::move(server), std::string(role), std::move(text), std::nullopt});
}

void JsonDocument::add_rdap_answer(std::string url, std::string_view role, ParsedJson answer,
                                   std::string_view asked_class) {
  const size_t index = answers_.size();
  // A record is the object's: a server that holds none answers 404.
  holds_object_ = true;
  // The fields are read from the parsed tree before the next line moves it into answers_.
  merge_fields(found_, rdap_fields(answer.root(), index, asked_class));
  answers_.push_back({std::move(url), std::string(role), {}, std::move(answer)});
}

bool JsonDocument::add_rdap_body(std::string url, std::string_view role, std::string_view body,
                                 std::string_view asked_class) {
  auto parsed = parse_bounded_json(body);
  // Parsing comes before any change, so a refused body leaves no gap in the answer indexes.
  if (!parsed) return false;
  add_rdap_answer(std::move(url), role, std::move(parsed).value(), asked_class);
  return true;
}

void JsonDocument::set_error(std::string_view kind, std::string message) {
  answers_.clear();
  // Cleared along with the answers, since the sources hold indexes into them. Nothing resets
  // error_ later, so this call belongs after the last answer.
  found_ = {};
  holds_object_ = false;
  error_ = ErrorMember{std::string(kind), std::move(message)};
}

void JsonDocument::write(std::ostream& out, bool query_first) const {
  JsonOutput json(out);
  const std::string schema = "\"schema\": " + std::to_string(JSON_SCHEMA_VERSION);
  // Both branches write the same two members and differ only in order; each leaves off without a
  // comma, so every later member begins with its own.
  if (query_first) {
    json.raw("{\n  \"query\": ");
    json.string(query_);
    json.raw(",\n  " + schema);
  } else {
    json.raw("{\n  " + schema + ",\n  \"query\": ");
    json.string(query_);
  }
  if (query_ascii_) {
    json.raw(",\n  \"query_ascii\": ");
    json.string(*query_ascii_);
  }
  if (error_) {
    json.raw(",\n  \"error\": {\n    \"kind\": ");
    json.string(error_->kind);
    json.raw(",\n    \"message\": ");
    json.string(error_->message);
    json.raw("\n  }");
  } else {
    json.raw(",\n  \"protocol\": ");
    json.string(protocol_);
    json.raw(holds_object_ ? ",\n  \"found\": true" : ",\n  \"found\": false");
  }
  // Written after an error too, so a reader finds "answers", "fields" and "field_sources" in every
  // document, empty in that case.
  json.raw(",\n  \"answers\": [");
  for (size_t i = 0; i < answers_.size(); ++i) {
    const DocumentAnswer& answer = answers_[i];
    // The members in the order of their names, as before answers were
    // written piece by piece.
    json.raw(i == 0 ? "\n    {\n" : ",\n    {\n");
    json.raw(answer.rdap ? "      \"protocol\": \"rdap\",\n" : "      \"protocol\": \"whois\",\n");
    if (answer.rdap) {
      json.raw("      \"rdap\": ");
      // The 6 matches the spaces before this member, as the 2 further down matches those before
      // "fields".
      json.value(answer.rdap->root(), 6);
      json.raw(",\n");
    }
    json.raw("      \"role\": ");
    json.string(answer.role);
    json.raw(",\n      \"server\": ");
    json.string(answer.server);
    if (!answer.rdap) {
      json.raw(",\n      \"text\": ");
      json.string(answer.text);
    }
    json.raw("\n    }");
  }
  // With no answers the bracket closes on the line that opened it, giving "[]"; otherwise it goes
  // on a line of its own.
  json.raw(answers_.empty() ? "],\n  \"fields\": " : "\n  ],\n  \"fields\": ");
  json.value(found_.fields, 2);
  json.raw(",\n  \"field_sources\": ");
  json.value(found_.sources, 2);
  json.raw("\n}\n");
}

std::string JsonDocument::text() const {
  // Unlike write() to a stream, this holds the whole document in memory, with the schema's version
  // first.
  std::ostringstream out;
  write(out);
  return std::move(out).str();
}

}  // namespace regscope
