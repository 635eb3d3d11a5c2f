/*
 * Checks the case-insensitive substring search against a table of texts and needles, covering
 * empty input, needles longer than the text and bytes outside ASCII.
 */
#include "text/ascii.hpp"

#include <gtest/gtest.h>

namespace regscope {
namespace {

TEST(ContainsIgnoringAsciiCase, FindsTheNeedleInAnyCaseOfItsLetters) {
  struct Case {
    std::string_view text;
    std::string_view needle;
    bool found;
  };
  // "aaab" with "aab" needs a restart inside a failed attempt: offset 0 compares "aa" with "ab"
  // after the first byte, and offset 1 matches.
  const Case cases[] = {
      {"No match for domain", "no match", true},
      {"object NOT FOUND", "not found", true},
      {"Error: quota", "error", true},
      {"available", "available", true},
      {"aaab", "aab", true},
      {"unavailable", "available", true},
      {"avail able", "available", false},
      {"short", "longer needle", false},
      {"", "x", false},
      {"anything", "", true},
      {"caf\xc3\xa9 ok", "\xc3\xa9 OK", true},
      {"CAF\xc3\x89", "caf\xc3\xa9", false},  // only ASCII letters fold
      {"[error]", "ERROR]", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(contains_ignoring_ascii_case(c.text, c.needle), c.found)
        << c.text << " / " << c.needle;
  }
}

}  // namespace
}  // namespace regscope
