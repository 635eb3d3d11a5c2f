#pragma once

// JSON text written straight to a stream, piece by piece, so that a large
// answer is never held twice: values through nlohmann's serializer, long
// strings in pieces of bounded size. Whatever passes is made safe for a
// terminal on the way: DEL, the C1 controls (U+0080 to U+009F), the
// bidirectional controls and the line and paragraph separators, which a
// JSON writer leaves as they are, become JSON escapes. (They can stand only
// inside strings, where an escape means the same.) Bytes that are not
// UTF-8 become U+FFFD, never a failure.

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "json/json_value.hpp"

namespace regscope {

class JsonOutput {
 public:
  explicit JsonOutput(std::ostream& out);
  ~JsonOutput();
  JsonOutput(const JsonOutput&) = delete;
  JsonOutput& operator=(const JsonOutput&) = delete;

  // JSON syntax as it stands: brackets, names, separators, line breaks.
  void raw(std::string_view text);

  // `value` indented by two spaces a level, its own lines starting at
  // `indent` spaces, as nlohmann's dump(2) writes it at that depth.
  void value(const nlohmann::json& value, unsigned indent);
  // The same of a parsed value, byte for byte as the library writes the
  // document it would have parsed from the same text: members in the
  // order of their names, each name once.
  void value(JsonValue value, unsigned indent);

  // `text` as one JSON string, quotes included, written in pieces.
  void string(std::string_view text);

  // Writes what is buffered; the destructor does too.
  void flush();

 private:
  class Filter;
  void put(std::string_view bytes);
  // ASCII syntax, and a string with its quotes, past the filter where it
  // has nothing to change.
  void put_syntax(std::string_view ascii);
  void put_string(std::string_view text);
  void write_value(JsonValue value, unsigned indent, size_t depth);

  std::ostream& out_;
  std::string buffer_;
  unsigned char pending_[2] = {};
  size_t pending_size_ = 0;
  // For parsed values: an object's members in order at each depth, and a
  // string's escaped text, each reused.
  std::vector<std::vector<JsonMember>> members_;
  std::string escaped_;
};

// `json_text` with the same escapes as JsonOutput writes.
std::string terminal_safe_json(std::string_view json_text);

}  // namespace regscope
