#include "json/bounded_json.hpp"

#include <simdjson.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "json/simdjson_library.hpp"

namespace regscope {
namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xef\xbb\xbf";

// simdjson's depth counts the scalars inside the deepest container: one
// level of room more, and the limit is checked on the tape.
constexpr size_t PARSER_DEPTH_ROOM = 1;

Error invalid(std::string cause) {
  return Error{"Invalid JSON", std::move(cause), ErrorKind::InvalidAnswer};
}

std::string too_deep(const JsonLimits& limits) {
  return "nested deeper than " + std::to_string(limits.max_depth) + " levels";
}

// Counts the values of the tape (member names not) and checks how deep
// its containers nest.
Result<void> check_bounds(const JsonTape& tape, const JsonLimits& limits, size_t max_values) {
  enum class Next : char { Item, Name, Value };
  const uint64_t* words = tape.words.get();
  // The root word at each end.
  const size_t end = static_cast<uint32_t>(words[0]) - 1;
  // What comes next in each open container.
  std::vector<Next> open;
  open.reserve(limits.max_depth);
  size_t values = 0;
  for (size_t i = 1; i < end;) {
    const char tag = static_cast<char>(words[i] >> 56);
    if (tag == '}' || tag == ']') {
      open.pop_back();
      ++i;
      continue;
    }
    if (!open.empty() && open.back() != Next::Item) {
      const bool is_name = open.back() == Next::Name;
      open.back() = is_name ? Next::Value : Next::Name;
      if (is_name) {
        ++i;
        continue;
      }
    }
    if (++values > max_values) {
      return invalid("more than " + std::to_string(max_values) + " values");
    }
    if (tag == '{' || tag == '[') {
      if (open.size() >= limits.max_depth) return invalid(too_deep(limits));
      open.push_back(tag == '{' ? Next::Name : Next::Item);
      ++i;
    } else {
      i += (tag == 'l' || tag == 'u' || tag == 'd') ? 2 : 1;
    }
  }
  return {};
}

}  // namespace

Result<ParsedJson> parse_bounded_json(std::string_view text, const JsonLimits& limits) {
  if (auto library = simdjson_library(); !library) return library.error();
  if (text.substr(0, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK) {
    text.remove_prefix(BYTE_ORDER_MARK.size());
  }
  try {
    simdjson::dom::parser parser;
    if (parser.allocate(std::max<size_t>(text.size(), 1), limits.max_depth + PARSER_DEPTH_ROOM)) {
      return invalid("out of memory");
    }
    simdjson::dom::document document;
    const auto parsed = parser.parse_into_document(document, text.data(), text.size(), true);
    switch (parsed.error()) {
      case simdjson::SUCCESS:
        break;
      case simdjson::DEPTH_ERROR:
        return invalid(too_deep(limits));
      case simdjson::MEMALLOC:
        return invalid("out of memory");
      default:
        return invalid("not JSON");
    }
    auto tape = std::make_shared<JsonTape>();
    tape->words = std::move(document.tape);
    tape->strings = std::move(document.string_buf);
    const size_t max_values =
        std::max(limits.max_values,
                 limits.bytes_per_value ? text.size() / limits.bytes_per_value : size_t{0});
    if (auto bounded = check_bounds(*tape, limits, max_values); !bounded) return bounded.error();
    return ParsedJson(std::move(tape));
  } catch (const std::bad_alloc&) {
    return invalid("out of memory");
  }
}

}  // namespace regscope
