#include "text/result.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace regscope {
namespace {

// Programs branch on these names: every kind has one of its own, in lower
// case.
TEST(ErrorKindNames, EveryKindHasANameOfItsOwn) {
  std::set<std::string_view> names;
  for (int i = 0; i <= static_cast<int>(ErrorKind::ProxyCannotReachServer); ++i) {
    const auto kind = static_cast<ErrorKind>(i);
    int rows = 0;
    for (const auto& row : ERROR_KIND_NAMES) rows += row.kind == kind ? 1 : 0;
    EXPECT_EQ(rows, 1) << i;
    names.insert(error_kind_name(kind));
  }
  EXPECT_EQ(names.size(), std::size(ERROR_KIND_NAMES));
  for (const std::string_view name : names) {
    EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz_"), std::string_view::npos)
        << name;
  }
  EXPECT_EQ(error_kind_name(ErrorKind::TimedOut), "timed_out");
}

}  // namespace
}  // namespace regscope
