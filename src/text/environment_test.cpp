/*
 * Takes one variable through four states (set, empty, invalid, removed) and reads each through the
 * same lookup, made before the first change; a lookup that copied the environment up front would
 * fail here.
 */
#include "text/environment.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace regscope {
namespace {

TEST(ProcessEnvironment, ReadsThisProcessEnvironment) {
  const EnvLookup env = process_environment();
  ASSERT_EQ(::setenv("REGSCOPE_ENVIRONMENT_TEST", "value", 1), 0);
  EXPECT_EQ(env("REGSCOPE_ENVIRONMENT_TEST"), "value");
  // An empty value is still a value, distinct from nullopt.
  ASSERT_EQ(::setenv("REGSCOPE_ENVIRONMENT_TEST", "", 1), 0);
  EXPECT_EQ(env("REGSCOPE_ENVIRONMENT_TEST"), "");
  // Not valid UTF-8: as good as unset.
  ASSERT_EQ(::setenv("REGSCOPE_ENVIRONMENT_TEST", "\xff", 1), 0);
  EXPECT_EQ(env("REGSCOPE_ENVIRONMENT_TEST"), std::nullopt);
  ASSERT_EQ(::unsetenv("REGSCOPE_ENVIRONMENT_TEST"), 0);
  EXPECT_EQ(env("REGSCOPE_ENVIRONMENT_TEST"), std::nullopt);
}

}  // namespace
}  // namespace regscope
