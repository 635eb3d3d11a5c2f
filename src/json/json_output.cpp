#include "json/json_output.hpp"

#include <array>
#include <charconv>
#include <cstdio>
#include <memory>
#include <sstream>

namespace regscope {
namespace {

// Written to the stream in pieces of about this size; long strings are
// escaped in pieces of this size too.
constexpr size_t BUFFER_BYTES = 64 * 1024;
constexpr size_t STRING_PIECE_BYTES = 64 * 1024;

constexpr unsigned char DEL = 0x7f;
// The lead bytes of the sequences that may need an escape: C2 starts the
// C1 controls, E2 80 and E2 81 the bidirectional controls and separators.
constexpr unsigned char C1_LEAD = 0xc2;
constexpr unsigned char PUNCTUATION_LEAD = 0xe2;

bool is_continuation(unsigned char byte) {
  return (byte & 0xc0) == 0x80;
}

// Reordering and line-breaking characters: valid JSON as they stand, yet a
// terminal showing the document would reorder or break what the reader
// sees. Joiners, which real scripts need, are not among them.
bool is_spoofing(unsigned code) {
  return (code >= 0x2028 && code <= 0x202e) || (code >= 0x2066 && code <= 0x2069);
}

// A string's text as nlohmann's serializer escapes valid UTF-8 (and the
// parser let no other through): quote, backslash and the controls, those
// with a short form in it, the rest as \u00XX.
void append_escaped(std::string& out, std::string_view text) {
  size_t plain = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
    out.append(text.data() + plain, i - plain);
    plain = i + 1;
    switch (byte) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default: {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", byte);
        out += escape;
      }
    }
  }
  out.append(text.data() + plain, text.size() - plain);
}

// The bytes a string's text is escaped at or the filter looks at: the
// controls, quote and backslash, DEL, and the leads of the sequences that
// may need an escape.
constexpr std::array<bool, 256> NOT_PLAIN = [] {
  std::array<bool, 256> table{};
  for (unsigned byte = 0; byte < 0x20; ++byte) table[byte] = true;
  for (const unsigned char byte :
       {static_cast<unsigned char>('"'), static_cast<unsigned char>('\\'), DEL, C1_LEAD,
        PUNCTUATION_LEAD}) {
    table[byte] = true;
  }
  return table;
}();

// The length of the text's start that goes out as it is.
size_t plain_prefix(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && !NOT_PLAIN[static_cast<unsigned char>(text[i])]) ++i;
  return i;
}

}  // namespace

// What nlohmann's serializer writes, passed through the same filter.
class JsonOutput::Filter final : public nlohmann::detail::output_adapter_protocol<char> {
 public:
  explicit Filter(JsonOutput& output) : output_(output) {}
  void write_character(char c) override { output_.put(std::string_view(&c, 1)); }
  void write_characters(const char* s, std::size_t length) override {
    output_.put(std::string_view(s, length));
  }

 private:
  JsonOutput& output_;
};

JsonOutput::JsonOutput(std::ostream& out) : out_(out) {
  buffer_.reserve(BUFFER_BYTES + 64);
}

JsonOutput::~JsonOutput() {
  buffer_.append(reinterpret_cast<const char*>(pending_), pending_size_);
  pending_size_ = 0;
  flush();
}

void JsonOutput::raw(std::string_view text) {
  put(text);
}

void JsonOutput::value(const nlohmann::json& value, unsigned indent) {
  nlohmann::detail::serializer<nlohmann::json> serializer(std::make_shared<Filter>(*this), ' ',
                                                          nlohmann::json::error_handler_t::replace);
  serializer.dump(value, true, false, 2, indent);
}

void JsonOutput::value(JsonValue value, unsigned indent) {
  write_value(value, indent, 0);
}

void JsonOutput::put_syntax(std::string_view ascii) {
  // ASCII leaves nothing for the filter to hold or change.
  if (pending_size_ > 0) {
    put(ascii);
    return;
  }
  buffer_ += ascii;
}

void JsonOutput::put_string(std::string_view text) {
  put_syntax("\"");
  // A long string goes in pieces of about the buffer's size.
  for (size_t at = 0; at < text.size(); at += STRING_PIECE_BYTES) {
    const std::string_view piece = text.substr(at, STRING_PIECE_BYTES);
    const size_t plain = plain_prefix(piece);
    if (plain == piece.size() && pending_size_ == 0) {
      buffer_ += piece;
    } else {
      escaped_.clear();
      escaped_.append(piece.data(), plain);
      append_escaped(escaped_, piece.substr(plain));
      put(escaped_);
    }
    if (buffer_.size() >= BUFFER_BYTES) flush();
  }
  put_syntax("\"");
}

// As nlohmann's dump(2) at `indent`: "{", a line for each member, "}" on a
// line of its own; "[]" and "{}" when empty.
void JsonOutput::write_value(JsonValue value, unsigned indent, size_t depth) {
  if (buffer_.size() >= BUFFER_BYTES) flush();
  const auto indentation = [&](unsigned spaces) {
    if (pending_size_ > 0) {
      put(std::string(spaces, ' '));
    } else {
      buffer_.append(spaces, ' ');
    }
  };
  switch (value.type()) {
    case JsonValue::Type::Object: {
      if (members_.size() <= depth) members_.resize(depth + 1);
      value.sorted_members(members_[depth]);
      // The list of this depth is reused below: the members are read from
      // a copy of its range.
      const size_t count = members_[depth].size();
      if (count == 0) {
        put_syntax("{}");
        return;
      }
      put_syntax("{\n");
      for (size_t i = 0; i < count; ++i) {
        const JsonMember member = members_[depth][i];
        indentation(indent + 2);
        put_string(member.name);
        put_syntax(": ");
        write_value(member.value, indent + 2, depth + 1);
        put_syntax(i + 1 < count ? ",\n" : "\n");
      }
      indentation(indent);
      put_syntax("}");
      return;
    }
    case JsonValue::Type::Array: {
      if (value.empty()) {
        put_syntax("[]");
        return;
      }
      put_syntax("[\n");
      bool first = true;
      for (const JsonValue item : value) {
        if (!first) put_syntax(",\n");
        first = false;
        indentation(indent + 2);
        write_value(item, indent + 2, depth + 1);
      }
      put_syntax("\n");
      indentation(indent);
      put_syntax("]");
      return;
    }
    case JsonValue::Type::String:
      put_string(value.string());
      return;
    case JsonValue::Type::Integer:
    case JsonValue::Type::Unsigned: {
      char digits[24];
      const auto [end, error] =
          value.type() == JsonValue::Type::Integer
              ? std::to_chars(digits, digits + sizeof digits, value.integer())
              : std::to_chars(digits, digits + sizeof digits, value.unsigned_integer());
      put_syntax(std::string_view(digits, static_cast<size_t>(end - digits)));
      return;
    }
    case JsonValue::Type::Float:
      // The library's own shortest form ("1.0", "1e+300"), rare enough in
      // answers to take its way.
      put_syntax(nlohmann::json(value.number()).dump());
      return;
    case JsonValue::Type::Boolean:
      put_syntax(value.boolean() ? "true" : "false");
      return;
    case JsonValue::Type::Null:
    case JsonValue::Type::Absent:
      put_syntax("null");
      return;
  }
}

void JsonOutput::string(std::string_view text) {
  put("\"");
  while (!text.empty()) {
    size_t end = std::min(text.size(), STRING_PIECE_BYTES);
    if (end < text.size()) {
      // A piece ends before a character, never inside one: the escaping
      // would take the halves for bytes that are not UTF-8.
      size_t lead = end;
      for (int step = 0;
           step < 3 && lead > 0 && is_continuation(static_cast<unsigned char>(text[lead]));
           ++step) {
        --lead;
      }
      if (lead > 0 && !is_continuation(static_cast<unsigned char>(text[lead]))) end = lead;
    }
    const std::string escaped = nlohmann::json(std::string(text.substr(0, end)))
                                    .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    put(std::string_view(escaped).substr(1, escaped.size() - 2));
    text.remove_prefix(end);
  }
  put("\"");
}

void JsonOutput::flush() {
  out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  buffer_.clear();
}

void JsonOutput::put(std::string_view bytes) {
  auto escape = [&](unsigned code) {
    char text[8];
    std::snprintf(text, sizeof text, "\\u%04x", code);
    buffer_ += text;
  };
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (pending_size_ == 1) {
      pending_size_ = 0;
      if (pending_[0] == C1_LEAD && byte >= 0x80 && byte <= 0x9f) {
        escape(byte);
        continue;
      }
      if (pending_[0] == PUNCTUATION_LEAD && (byte == 0x80 || byte == 0x81)) {
        pending_[1] = byte;
        pending_size_ = 2;
        continue;
      }
      buffer_ += static_cast<char>(pending_[0]);
    } else if (pending_size_ == 2) {
      pending_size_ = 0;
      const unsigned code = 0x2000u | ((pending_[1] & 0x3fu) << 6) | (byte & 0x3fu);
      if (is_continuation(byte) && is_spoofing(code)) {
        escape(code);
        continue;
      }
      buffer_ += static_cast<char>(pending_[0]);
      buffer_ += static_cast<char>(pending_[1]);
    }
    if (byte == DEL) {
      escape(byte);
    } else if (byte == C1_LEAD || byte == PUNCTUATION_LEAD) {
      pending_[0] = byte;
      pending_size_ = 1;
    } else {
      // The bytes up to the next one that may start an escape, at once.
      size_t end = i + 1;
      while (end < bytes.size()) {
        const auto next = static_cast<unsigned char>(bytes[end]);
        if (next == DEL || next == C1_LEAD || next == PUNCTUATION_LEAD) break;
        ++end;
      }
      buffer_.append(bytes.data() + i, end - i);
      i = end - 1;
    }
    if (buffer_.size() >= BUFFER_BYTES) flush();
  }
  if (buffer_.size() >= BUFFER_BYTES) flush();
}

std::string terminal_safe_json(std::string_view json_text) {
  std::ostringstream out;
  {
    JsonOutput output(out);
    output.raw(json_text);
  }
  return std::move(out).str();
}

}  // namespace regscope
