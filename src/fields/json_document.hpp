#pragma once

// The --json document: the query, each answer as received, and the fields
// found in them with where each was read. Its shape is
// doc/regscope-json.schema.json, version JSON_SCHEMA_VERSION.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fields/found_fields.hpp"

namespace regscope {

inline constexpr int JSON_SCHEMA_VERSION = 1;

class JsonDocument {
 public:
  // `query` as typed; `query_ascii` its A-label form, kept only when it
  // differs; `protocol` "whois" or "rdap"; `kind` what the query names.
  JsonDocument(std::string query, std::optional<std::string> query_ascii, std::string protocol,
               ObjectKind kind);

  // A WHOIS answer from "HOST:PORT" in its role ("registry", "referral",
  // "radb", "custom"), as decoded text. Fields it gives that earlier
  // answers did not are taken from it.
  void add_whois_answer(const std::string& server, std::string_view role, std::string_view text);

  // An RDAP answer from `url` in its role ("registry", "registrar"), as
  // received. False, and nothing added, when it is not JSON.
  bool add_rdap_answer(const std::string& url, std::string_view role, std::string_view body);

  const FoundFields& found() const { return found_; }
  const nlohmann::json& answers() const { return answers_; }

  // The document as UTF-8 text, indented, with a final line feed. Every
  // control character, DEL and C1 included, is written as a JSON escape:
  // nothing in it is an escape sequence to a terminal.
  std::string text() const;

 private:
  std::string query_;
  std::optional<std::string> query_ascii_;
  std::string protocol_;
  ObjectKind kind_;
  nlohmann::json answers_ = nlohmann::json::array();
  FoundFields found_;
};

// Escapes DEL and the C1 controls (U+0080 to U+009F) that a JSON writer
// leaves as they are; valid only on JSON text, where they can stand only
// inside strings.
void escape_terminal_controls(std::string& json_text);

}  // namespace regscope
