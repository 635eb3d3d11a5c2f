#pragma once

// The name of a parameterised test made of its case's `name`: GoogleTest
// takes letters, digits and underscores only, so every other byte becomes
// an underscore.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace regscope::test_support {

template <typename Case>
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char c : info.param.name) {
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  }
  return name;
}

}  // namespace regscope::test_support
