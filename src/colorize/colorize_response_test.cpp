#include "colorize/colorize_response.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "colorize/field_line.hpp"
#include "style/color_switch.hpp"
#include "support/escape_sequences.hpp"

namespace regscope {
namespace {

using test_support::paint;

TEST(ColorizeResponse, RendersATableByColumns) {
  ScopedStyleSettings colour({.color = true, .truecolor = false});
  EXPECT_EQ(colorize_response("AS | CC\n64500 | NL\n", ColorScheme::Default),
            paint("1;96", "AS") + " | " + paint("1;96", "CC") + "\n" + paint("91", "64500") +
                " | " + paint("93", "NL"));
}

TEST(ColorizeResponse, ColoursEverythingElseByField) {
  ScopedStyleSettings colour({.color = true, .truecolor = false});
  EXPECT_EQ(colorize_response("origin:   AS64500\n", ColorScheme::Default),
            paint("37", "origin") + ": " + paint("91", "AS64500"));
  // A one-line table header is just a line of free text.
  EXPECT_EQ(colorize_response("AS | CC", ColorScheme::Default), paint("37", "AS | CC"));
}

TEST(ColorizeResponse, FlagSchemeSkipsTableDetectionAndFields) {
  ScopedStyleSettings colour({.color = true, .truecolor = false});
  // The same kind of table start is ignored under Mtf, and the two spaces after "origin:" survive,
  // where field colouring would leave one.
  EXPECT_EQ(colorize_response("AS  | CC\n\n64500 | NL\norigin:  AS1", ColorScheme::Mtf),
            paint("36", "AS  | CC") + "\n\n" + paint("37", "64500 | NL") + "\n" +
                paint("97", "origin:  AS1"));
}

// What the colorizer learns of one piece (that it holds no reset, say)
// must not colour the next: pieces of every kind, linked, with resets in
// their values, with many brackets, come out as their lines alone.
TEST(ResponseColorizer, ColoursEachPieceAsItsLinesAlone) {
  ScopedStyleSettings colour({.color = true, .truecolor = false});
  std::string brackets = "remarks-x: ";
  for (int i = 0; i < 100; ++i) brackets += "[x] ";
  const std::vector<std::string> pieces = {
      "admin-c: \x1b]8;;https://x/?q=AB1\x1b\\AB1\x1b]8;;\x1b\\\nnetname: N\n",
      "descr: a\x1b[0mb\nadmin-c: \x1b]8;;u\x1b\\C\x1b[0mD\x1b]8;;\x1b\\\n",
      "admin-c: \x1b]8;;u\x1b\\E\x1b]8;;\x1b\\\n", brackets + "\ndescr: c\x1b[0md\n",
      "descr: last\x1b[0m"};
  ResponseColorizer colorizer(ColorScheme::Default, style_settings(), 0);
  std::string expected;
  for (const std::string& piece : pieces) {
    colorizer.add(piece, &piece == &pieces.back());
    std::string_view rest = piece;
    while (!rest.empty()) {
      const size_t end = std::min(rest.find('\n'), rest.size());
      if (!expected.empty()) expected += '\n';
      expected += testing_only::colorize_field_line(rest.substr(0, end)).value();
      rest.remove_prefix(std::min(end + 1, rest.size()));
    }
  }
  EXPECT_EQ(colorizer.finish(), expected);
}

}  // namespace
}  // namespace regscope
