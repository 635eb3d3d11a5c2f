/*
 * Checks which mode colorize_response picks for a whole answer: table, fields or stripes. Each
 * test compares exact bytes under the 16-colour settings, and the final line feed of the input is
 * expected to be gone.
 */
#include "colorize/colorize_response.hpp"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace regscope
