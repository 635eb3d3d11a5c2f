#pragma once

// JSON from a server, parsed within bounds: a nesting depth and a number of
// values that grows with the text, so that a small answer of brackets
// cannot cost a deep recursion and a large one no more than a few times
// its size. Every failure, running out of memory included, is an error
// value.

#include <cstddef>
#include <string>
#include <string_view>

#include "json/json_value.hpp"
#include "text/result.hpp"

namespace regscope {

// RDAP answers and bootstrap files nest a few levels deep (ten in the
// largest real ones). Real answers spend twenty to thirty bytes on each
// value, a long list of statuses sixteen; a text of nothing but small
// values (`[0,0,...]`) two.
inline constexpr size_t MAX_JSON_DEPTH = 64;
inline constexpr size_t MAX_JSON_VALUES = 500'000;
inline constexpr size_t JSON_BYTES_PER_VALUE = 16;

struct JsonLimits {
  size_t max_depth = MAX_JSON_DEPTH;  // arrays and objects inside each other
  // Every value, containers included, names of members not: this many, or
  // one for every `bytes_per_value` bytes of the text when that is more.
  // The tape takes 8 or 16 bytes a value, so a text's parsed form, and the
  // lines its text can make, stay within about its size.
  size_t max_values = MAX_JSON_VALUES;
  size_t bytes_per_value = JSON_BYTES_PER_VALUE;
};

// The parser reads up to this many bytes past the end of a text (and
// writes none): a text with that much room after it in its buffer is read
// where it is, any other copied first.
inline constexpr size_t JSON_READ_PADDING = 64;

// The document, or an error whose cause says why not: not JSON, nested
// deeper than the limit, more values than the limit, or out of memory. A
// UTF-8 byte-order mark before the text is skipped. A library that cannot
// be loaded is an error of its own kind (Local), with the loader's reason.
// `readable_after`: how many bytes after the text its buffer holds.
Result<ParsedJson> parse_bounded_json(std::string_view text, const JsonLimits& limits = {},
                                      size_t readable_after = 0);

// The room after a string's text in its buffer.
inline size_t readable_after(const std::string& text) {
  return text.capacity() - text.size();
}

}  // namespace regscope
