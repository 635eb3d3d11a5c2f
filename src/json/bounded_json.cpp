#include "json/bounded_json.hpp"

#include <simdjson.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "json/simdjson_library.hpp"
#include "text/text_buffer.hpp"

namespace regscope {
namespace {

static_assert(JSON_READ_PADDING == simdjson::SIMDJSON_PADDING);

constexpr std::string_view BYTE_ORDER_MARK = "\xef\xbb\xbf";

// simdjson's depth counts the scalars inside the deepest container: one
// level of room more, and the limit is checked on the tape.
constexpr size_t PARSER_DEPTH_ROOM = 1;

// The most places of the first stage that one value takes (see below).
constexpr size_t PLACES_PER_VALUE = 5;

Error invalid(std::string cause) {
  return Error{"Invalid JSON", std::move(cause), ErrorKind::InvalidAnswer};
}

Error too_many(size_t max_values) {
  return invalid("more than " + std::to_string(max_values) + " values");
}

std::string too_deep(const JsonLimits& limits) {
  return "nested deeper than " + std::to_string(limits.max_depth) + " levels";
}

// Counts the values of the tape (member names not) and checks how deep
// its containers nest.
Result<void> check_bounds(const JsonTape& tape, const JsonLimits& limits, size_t max_values) {
  enum class Next : char { Item, Name, Value };
  const uint64_t* words = tape.words.get();
  // The tape's first and last words are the root's.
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
    if (++values > max_values) return too_many(max_values);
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

Result<ParsedJson> parse_bounded_json(std::string_view text, const JsonLimits& limits,
                                      size_t readable_after) {
  if (auto library = simdjson_library(); !library) return library.error();
  if (text.substr(0, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK) {
    text.remove_prefix(BYTE_ORDER_MARK.size());
  }
  try {
    const size_t capacity = std::max(text.size(), simdjson::dom::MINIMAL_DOCUMENT_CAPACITY);
    simdjson::dom::parser parser;
    simdjson::dom::document document;
    if (parser.allocate(capacity, limits.max_depth + PARSER_DEPTH_ROOM) ||
        document.allocate(capacity)) {
      return invalid("out of memory");
    }
    // Room for the worst case, of which a real answer writes a part: on
    // huge pages, the first touch of each costs far less.
    advise_huge_pages(parser.implementation->structural_indexes.get(),
                      (capacity + 1) * sizeof(uint32_t));
    advise_huge_pages(document.tape.get(), (capacity + 3) * sizeof(uint64_t));
    advise_huge_pages(document.string_buf.get(), 5 * capacity / 3);
    // A text without room after it is read from a copy that has it.
    std::unique_ptr<char[]> copy;
    const char* input = text.data();
    if (readable_after < JSON_READ_PADDING) {
      copy.reset(new char[text.size() + JSON_READ_PADDING]);
      if (!text.empty()) std::memcpy(copy.get(), text.data(), text.size());
      std::memset(copy.get() + text.size(), ' ', JSON_READ_PADDING);
      input = copy.get();
    }
    const size_t max_values =
        std::max(limits.max_values,
                 limits.bytes_per_value ? text.size() / limits.bytes_per_value : size_t{0});
    // The first stage finds where every value, name and separator starts;
    // the second writes the tape, 8 or 16 bytes a value. A value takes at
    // most five of those places (itself, its name, colon, comma and its
    // container's end): a text with more than five times the values allowed
    // is refused before its tape is written.
    simdjson::internal::dom_parser_implementation& stages = *parser.implementation;
    simdjson::error_code error = stages.stage1(reinterpret_cast<const uint8_t*>(input), text.size(),
                                               simdjson::stage1_mode::regular);
    if (!error && stages.n_structural_indexes / PLACES_PER_VALUE > max_values) {
      return too_many(max_values);
    }
    if (!error) error = stages.stage2(document);
    switch (error) {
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
    tape->text_bytes = text.size();
    if (auto bounded = check_bounds(*tape, limits, max_values); !bounded) return bounded.error();
    return ParsedJson(std::move(tape));
  } catch (const std::bad_alloc&) {
    return invalid("out of memory");
  }
}

}  // namespace regscope
