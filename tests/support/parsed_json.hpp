#pragma once

// JSON text parsed as answers are (json/bounded_json.hpp), for tests that
// write their answers inline; and a parsed value as nlohmann's, for tests
// that compare or walk it with that library.

#include <gtest/gtest.h>

#include <sstream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "json/bounded_json.hpp"
#include "json/json_output.hpp"

namespace regscope::test_support {

// The document; an empty one, and a failure of the test, when the text
// does not parse.
inline ParsedJson parsed_json(std::string_view text) {
  auto parsed = parse_bounded_json(text);
  if (!parsed) {
    ADD_FAILURE() << "does not parse (" << parsed.error().cause << "): " << text;
    return {};
  }
  return std::move(parsed).value();
}

// The value as it is written out, read back by nlohmann.
inline nlohmann::json as_nlohmann(JsonValue value) {
  std::ostringstream out;
  {
    JsonOutput output(out);
    output.value(value, 0);
  }
  return nlohmann::json::parse(out.str());
}

}  // namespace regscope::test_support
