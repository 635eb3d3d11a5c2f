/*
 * Compares whole links with literal bytes, so a change to one of the escape pieces shows up here.
 */
#include "hyperlink/osc8_link.hpp"

#include <gtest/gtest.h>

namespace regscope {
namespace {

using testing_only::make_hyperlink;

TEST(MakeHyperlink, WrapsTheTextInOsc8WithoutParameters) {
  EXPECT_EQ(make_hyperlink("https://example.net/?q=AS1", "AS1"),
            "\x1b]8;;https://example.net/?q=AS1\x1b\\AS1\x1b]8;;\x1b\\");
}

TEST(MakeHyperlink, KeepsTheVisibleTextAsGiven) {
  EXPECT_EQ(make_hyperlink("u", "1.2.3.4 - 1.2.3.5"),
            "\x1b]8;;u\x1b\\1.2.3.4 - 1.2.3.5\x1b]8;;\x1b\\");
  // Empty arguments are no special case: the opening, terminator and closing are still written.
  EXPECT_EQ(make_hyperlink("", ""), "\x1b]8;;\x1b\\\x1b]8;;\x1b\\");
}

}  // namespace
}  // namespace regscope
