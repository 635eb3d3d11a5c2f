/*
 * Checks, without drawing anything, which picture protocol a terminal environment leads to, which
 * print settings it yields, and how many cells a picture is given. Environments are lists of
 * "NAME=value" strings that environment_of turns into a lookup, so no result depends on the
 * terminal running the tests. The protocol cases feed the settings made from an environment back
 * into the choice for that same environment, while the size cases use default settings and name
 * the protocol themselves.
 */
#include "markdown/terminal_image.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/markdown_test_support.hpp"

namespace regscope {
namespace {

using test_support::environment_of;
using testing_only::picture_protocol;

struct ProtocolCase {
  const char* name;
  std::vector<std::string> environment;
  PictureProtocol protocol;
};

class PictureProtocolChoice : public ::testing::TestWithParam<ProtocolCase> {};

TEST_P(PictureProtocolChoice, FollowsTheTerminalDatabase) {
  const auto& param = GetParam();
  const EnvLookup env = environment_of(param.environment);
  EXPECT_EQ(picture_protocol(env, image_print_settings(env)), param.protocol);
}

// The last argument names each case after its `name` field; googletest needs these names unique
// and free of spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureProtocolChoice,
    ::testing::Values(ProtocolCase{"Iterm",
                                   {"TERM=xterm-256color", "TERM_PROGRAM=iTerm.app"},
                                   PictureProtocol::Iterm},
                      ProtocolCase{"Kitty", {"TERM=xterm-kitty"}, PictureProtocol::Kitty},
                      ProtocolCase{"ItermByLcTerminal",
                                   {"TERM=xterm-256color", "LC_TERMINAL=iTerm2"},
                                   PictureProtocol::Iterm},
                      ProtocolCase{"Dumb", {"TERM=dumb"}, PictureProtocol::Symbols},
                      ProtocolCase{"Xterm", {"TERM=xterm-256color"}, PictureProtocol::Symbols},
                      ProtocolCase{"Nothing", {}, PictureProtocol::Symbols},
                      // A sixel terminal still gets half blocks: sixels are never used.
                      ProtocolCase{"SixelTerminal", {"TERM=mlterm"}, PictureProtocol::Symbols}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(PictureProtocolChoice, RespectsTheSettings) {
  ImagePrintSettings settings;
  settings.use_kitty = false;
  EXPECT_EQ(picture_protocol(environment_of({"TERM=xterm-kitty"}), settings),
            PictureProtocol::Symbols);
  // use_kitty is still false here, so with both pixel protocols off only half blocks remain, even
  // for a terminal that has one.
  settings.use_iterm = false;
  EXPECT_EQ(picture_protocol(environment_of({"TERM_PROGRAM=iTerm.app"}), settings),
            PictureProtocol::Symbols);
}

TEST(ImagePrintSettingsTest, DrawsIntoAnEightyByTwentyFourBoxAtTheTopLeft) {
  const ImagePrintSettings settings = image_print_settings(environment_of({}));
  EXPECT_EQ(settings.width, 80);
  EXPECT_EQ(settings.height, 24);
  EXPECT_EQ(settings.column, 0);
  EXPECT_EQ(settings.row, 0);
  EXPECT_TRUE(settings.use_iterm);
  EXPECT_TRUE(settings.use_kitty);
}

// The value must match exactly, case included: "TRUECOLOR" and "xterm-truecolor" both fail, as
// does a variable whose name merely ends in COLORTERM.
TEST(ImagePrintSettingsTest, TrueColourOnlyWhereStyledTextHasIt) {
  const struct {
    std::vector<std::string> environment;
    bool truecolor;
  } cases[] = {
      {{}, false},
      {{"COLORTERM=truecolor"}, true},
      {{"COLORTERM=24bit"}, true},
      {{"COLORTERM=xterm-truecolor"}, false},
      {{"COLORTERM=TRUECOLOR"}, false},
      {{"COLORTERM=256color"}, false},
      {{"COLORTERM="}, false},
      {{"XCOLORTERM=truecolor"}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(image_print_settings(environment_of(c.environment)).truecolor, c.truecolor)
        << (c.environment.empty() ? "" : c.environment[0]);
  }
}

// In half blocks the 80 x 24 box holds 80 x 48 pixels. A 400 x 400 picture shrinks to 48 x 48,
// hence 48 columns and 24 rows; 800 x 100 shrinks to 80 x 10, hence 5 rows. With Kitty, 100 x 100
// needs 100/10 columns and 100/20 rows. Neither side falls below one cell, even for an empty
// picture.
TEST(FittedCellSize, KeepsTheShapeInsideTheBoxAndNeverEnlarges) {
  const ImagePrintSettings settings;
  using enum PictureProtocol;
  const struct {
    int width;
    int height;
    PictureProtocol protocol;
    CellSize cells;
  } cases[] = {
      {400, 400, Symbols, {48, 24}},  // square: limited by height, cells twice as tall
      {800, 100, Symbols, {80, 5}},   // wide: limited by width
      {160, 48, Symbols, {80, 12}},   // exactly the box's shape at half size
      {1, 1000, Symbols, {1, 24}},    // a thin line still gets one column
      {1000, 1, Symbols, {80, 1}},    // and one row
      {4, 4, Symbols, {4, 2}},        // a small picture: one pixel a half cell
      {1, 1, Symbols, {1, 1}},        //
      {4, 4, Kitty, {1, 1}},          // ten pixels a half cell
      {1, 1, Iterm, {1, 1}},          //
      {100, 100, Kitty, {10, 5}},     //
      {4000, 4000, Kitty, {48, 24}},  // large ones fill the box as before
      {1600, 960, Iterm, {80, 24}},   //
      {0, 0, Symbols, {1, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fitted_cell_size(c.width, c.height, settings, c.protocol), c.cells)
        << c.width << "x" << c.height;
  }
}

}  // namespace
}  // namespace regscope
