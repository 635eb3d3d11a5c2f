#include "json/json_output.hpp"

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

void append_integer(std::string& out, auto number) {
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
  out.append(digits, end);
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
  std::string piece;
  piece.reserve(BUFFER_BYTES + STRING_PIECE_BYTES);
  write_value(value, indent, piece);
  put(piece);
}

// As nlohmann's dump(2) at `indent`: "{", a line for each member, "}" on a
// line of its own; "[]" and "{}" when empty.
void JsonOutput::write_value(JsonValue value, unsigned indent, std::string& piece) {
  if (piece.size() >= BUFFER_BYTES) {
    put(piece);
    piece.clear();
  }
  switch (value.type()) {
    case JsonValue::Type::Object: {
      const std::vector<JsonMember> members = value.sorted_members();
      if (members.empty()) {
        piece += "{}";
        return;
      }
      piece += "{\n";
      for (size_t i = 0; i < members.size(); ++i) {
        piece.append(indent + 2, ' ');
        piece += '"';
        append_escaped(piece, members[i].name);
        piece += "\": ";
        write_value(members[i].value, indent + 2, piece);
        piece += i + 1 < members.size() ? ",\n" : "\n";
      }
      piece.append(indent, ' ');
      piece += '}';
      return;
    }
    case JsonValue::Type::Array: {
      if (value.empty()) {
        piece += "[]";
        return;
      }
      piece += "[\n";
      bool first = true;
      for (const JsonValue item : value) {
        if (!first) piece += ",\n";
        first = false;
        piece.append(indent + 2, ' ');
        write_value(item, indent + 2, piece);
      }
      piece += '\n';
      piece.append(indent, ' ');
      piece += ']';
      return;
    }
    case JsonValue::Type::String: {
      const std::string_view text = value.string();
      piece += '"';
      // A long string goes in pieces of about the buffer's size.
      for (size_t at = 0; at < text.size(); at += STRING_PIECE_BYTES) {
        append_escaped(piece, text.substr(at, STRING_PIECE_BYTES));
        if (piece.size() >= BUFFER_BYTES) {
          put(piece);
          piece.clear();
        }
      }
      piece += '"';
      return;
    }
    case JsonValue::Type::Integer:
      append_integer(piece, value.integer());
      return;
    case JsonValue::Type::Unsigned:
      append_integer(piece, value.unsigned_integer());
      return;
    case JsonValue::Type::Float:
      // The library's own shortest form ("1.0", "1e+300"), rare enough in
      // answers to take its way.
      piece += nlohmann::json(value.number()).dump();
      return;
    case JsonValue::Type::Boolean:
      piece += value.boolean() ? "true" : "false";
      return;
    case JsonValue::Type::Null:
    case JsonValue::Type::Absent:
      piece += "null";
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
