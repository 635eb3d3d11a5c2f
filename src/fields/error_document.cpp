/*
 * Writes a failed lookup's JSON as literal pieces: layout, commas and indentation are spelt out in
 * the strings, and the query, kind and message pass through JsonOutput::string. The kind arrives
 * as text, so that error_kind_name can supply it for an ErrorKind and USAGE_ERROR_KIND for a query
 * that has none.
 */
#include "fields/error_document.hpp"

#include "fields/json_document.hpp"
#include "json/json_output.hpp"

namespace regscope {

std::string_view error_kind_name(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::Local:
      return "local";
    case ErrorKind::Refused:
      return "refused";
    case ErrorKind::Unreachable:
      return "unreachable";
    case ErrorKind::TimedOut:
      return "timed_out";
    case ErrorKind::NotFound:
      return "not_found";
    case ErrorKind::RateLimited:
      return "rate_limited";
    case ErrorKind::InvalidAnswer:
      return "invalid_answer";
    case ErrorKind::ProxyUnusable:
      return "proxy_unusable";
    case ErrorKind::ProxyCannotReachServer:
      return "proxy_cannot_reach_server";
  }
  // For a value that is no enumerator; leaving out a default lets a compiler warn of a kind
  // without a case.
  return "local";
}

void write_error_document(std::ostream& out, std::string_view query,
                          const std::optional<std::string>& query_ascii, std::string_view kind,
                          std::string_view message, bool query_first) {
  JsonOutput json(out);
  const std::string schema = "\"schema\": " + std::to_string(JSON_SCHEMA_VERSION);
  if (query_first) {
    json.raw("{\n  \"query\": ");
    json.string(query);
    json.raw(",\n  " + schema);
  } else {
    json.raw("{\n  " + schema + ",\n  \"query\": ");
    json.string(query);
  }
  // The member brings its own leading comma, so the JSON stays well formed without it.
  if (query_ascii && *query_ascii != query) {
    json.raw(",\n  \"query_ascii\": ");
    json.string(*query_ascii);
  }
  json.raw(",\n  \"error\": {\n    \"kind\": ");
  json.string(kind);
  json.raw(",\n    \"message\": ");
  json.string(message);
  json.raw("\n  }\n}\n");
}

}  // namespace regscope
