#pragma once

// The --json document: the query, each answer as received, and the fields
// found in them with where each was read. Its shape is
// doc/regscope-json.schema.json, version JSON_SCHEMA_VERSION.

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fields/found_fields.hpp"
#include "json/json_value.hpp"

namespace regscope {

inline constexpr int JSON_SCHEMA_VERSION = 1;

// The dates a WHOIS answer lends to RDAP answers that lack them.
inline constexpr std::string_view WHOIS_DATES[] = {"created", "updated", "expires"};

// One answer as the document holds it: a WHOIS answer's text, or an RDAP
// answer's JSON.
struct DocumentAnswer {
  std::string server;
  std::string role;
  std::string text;
  std::optional<ParsedJson> rdap;
};

class JsonDocument {
 public:
  // `query` as typed; `query_ascii` its A-label form, kept only when it
  // differs; `protocol` "whois" or "rdap"; `kind` what the query names.
  JsonDocument(std::string query, std::optional<std::string> query_ascii, std::string protocol,
               ObjectKind kind);

  // A WHOIS answer from "HOST:PORT" in its role ("registry", "referral",
  // "radb", "custom"), as decoded text, which the document keeps (move it
  // in: it is not copied). Fields it gives that earlier answers did not are
  // taken from it.
  void add_whois_answer(std::string server, std::string_view role, std::string text);

  // The same for a WHOIS answer asked only for the dates that the answers
  // before it lack: of its fields, only those of WHOIS_DATES that they
  // lack are taken.
  void add_whois_dates(std::string server, std::string_view role, std::string text);

  // An RDAP answer from `url` in its role ("registry", "registrar"), parsed
  // (the document shares it: it is not copied); an answer that does not
  // name its class is read as `asked_class` ("domain", "ip network",
  // "autnum", ...).
  void add_rdap_answer(std::string url, std::string_view role, ParsedJson answer,
                       std::string_view asked_class = {});

  // The same from the answer's body as received, parsed within the bounds
  // of every server's JSON. False, and nothing added, when it is not JSON.
  bool add_rdap_body(std::string url, std::string_view role, std::string_view body,
                     std::string_view asked_class = {});

  // The lookup failed: the document says why, by the error's kind (its
  // stable name) and message, and holds no answers. It then names no
  // protocol, which is its first answer's, nor whether the object was
  // found.
  void set_error(std::string_view kind, std::string message);

  const FoundFields& found() const { return found_; }
  // Whether an answer holds the queried object: false when every answer
  // says it holds none, and then there are no fields.
  bool holds_object() const { return holds_object_; }
  const std::vector<DocumentAnswer>& answers() const { return answers_; }

  // The document as UTF-8 text, indented, with a final line feed, written
  // as it is made: nothing of it is held whole. Every control character,
  // DEL and C1 included, is written as a JSON escape: nothing in it is an
  // escape sequence to a terminal. With `query_first`, the query comes
  // before the schema's version, for a reader that tells documents apart
  // by their first member (a list's JSON Lines).
  void write(std::ostream& out, bool query_first = false) const;
  std::string text() const;

 private:
  // The query as the answers name it: its A-label form.
  const std::string& ascii_query() const { return query_ascii_ ? *query_ascii_ : query_; }

  std::string query_;
  std::optional<std::string> query_ascii_;
  std::string protocol_;
  ObjectKind kind_;
  std::vector<DocumentAnswer> answers_;
  FoundFields found_;
  bool holds_object_ = false;
  struct ErrorMember {
    std::string kind;
    std::string message;
  };
  std::optional<ErrorMember> error_;
};

}  // namespace regscope
