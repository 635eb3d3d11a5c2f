#pragma once

// A query as main hands it to the rooms, for tests that give one as text:
// read by its form, and known to parse (an object no server can be asked
// for fails the test at once).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

#include "query/parsed_query.hpp"

namespace regscope::test_support {

inline ParsedQuery parsed(std::string_view typed, ObjectForm form = ObjectForm::ByForm) {
  auto query = parse_query(typed, form);
  if (!query) {
    ADD_FAILURE() << "\"" << typed << "\" does not parse: " << query.error().message;
    std::abort();
  }
  return std::move(query).value();
}

}  // namespace regscope::test_support
