#include "fields/json_document.hpp"

#include <cstdio>

#include "fields/rdap_fields.hpp"
#include "fields/whois_fields.hpp"
#include "json/bounded_json.hpp"

namespace regscope {

JsonDocument::JsonDocument(std::string query, std::optional<std::string> query_ascii,
                           std::string protocol, ObjectKind kind)
    : query_(std::move(query)), protocol_(std::move(protocol)), kind_(kind) {
  if (query_ascii && *query_ascii != query_) query_ascii_ = std::move(query_ascii);
}

void JsonDocument::add_whois_answer(const std::string& server, std::string_view role,
                                    std::string_view text) {
  const size_t index = answers_.size();
  answers_.push_back({{"server", server}, {"role", role}, {"text", text}});
  merge_fields(found_, whois_fields(text, kind_, index));
}

bool JsonDocument::add_rdap_answer(const std::string& url, std::string_view role,
                                   std::string_view body) {
  // Within the bounds the lookup parsed it in, should a body ever come
  // here that it did not parse.
  auto parsed = parse_bounded_json(body);
  if (!parsed) return false;
  const size_t index = answers_.size();
  merge_fields(found_, rdap_fields(parsed.value(), index));
  answers_.push_back({{"server", url}, {"role", role}, {"rdap", std::move(parsed).value()}});
  return true;
}

std::string JsonDocument::text() const {
  nlohmann::ordered_json document;
  document["schema"] = JSON_SCHEMA_VERSION;
  document["query"] = query_;
  if (query_ascii_) document["query_ascii"] = *query_ascii_;
  document["protocol"] = protocol_;
  document["answers"] = answers_;
  document["fields"] = found_.fields;
  document["field_sources"] = found_.sources;
  // Bytes that are not UTF-8 cannot come from a decoded answer or parsed
  // JSON; should any slip through, they become U+FFFD, never a failure.
  std::string text = document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  escape_terminal_controls(text);
  text += '\n';
  return text;
}

void escape_terminal_controls(std::string& json_text) {
  std::string out;
  size_t copied = 0;
  for (size_t i = 0; i < json_text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(json_text[i]);
    unsigned code = 0;
    size_t length = 0;
    if (byte == 0x7f) {
      code = 0x7f;
      length = 1;
    } else if (byte == 0xc2 && i + 1 < json_text.size()) {
      const auto next = static_cast<unsigned char>(json_text[i + 1]);
      if (next >= 0x80 && next <= 0x9f) {
        code = next;
        length = 2;
      }
    } else if (byte == 0xe2 && i + 2 < json_text.size()) {
      // The bidirectional controls and the line and paragraph separators:
      // valid JSON as they stand, yet a terminal showing the document would
      // reorder or break what the reader sees.
      const auto second = static_cast<unsigned char>(json_text[i + 1]);
      const auto third = static_cast<unsigned char>(json_text[i + 2]);
      const unsigned candidate = 0x2000u | ((second & 0x3fu) << 6) | (third & 0x3fu);
      const bool spoofing = (candidate >= 0x2028 && candidate <= 0x202e) ||
                            (candidate >= 0x2066 && candidate <= 0x2069);
      if ((second & 0xc0) == 0x80 && (third & 0xc0) == 0x80 && spoofing) {
        code = candidate;
        length = 3;
      }
    }
    if (length == 0) continue;
    if (out.empty()) out.reserve(json_text.size() + 16);
    out.append(json_text, copied, i - copied);
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", code);
    out += escape;
    i += length - 1;
    copied = i + 1;
  }
  if (copied == 0) return;
  out.append(json_text, copied, std::string::npos);
  json_text = std::move(out);
}

}  // namespace regscope
