#include "markdown/terminal_image.hpp"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/markdown_test_support.hpp"
#include "support/picture_output.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

using test_support::DrawnWith;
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
  EXPECT_EQ(picture_protocol(env, image_print_settings(env, {})), param.protocol);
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

TEST(ImagePrintSettingsTest, FitsPicturesToTheTerminalTheyAreFor) {
  const ImagePrintSettings settings = image_print_settings(environment_of({}), {132, 43});
  EXPECT_EQ(settings.terminal, (TerminalSize{132, 43}));
  EXPECT_TRUE(settings.use_iterm);
  EXPECT_TRUE(settings.use_kitty);
}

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
    EXPECT_EQ(image_print_settings(environment_of(c.environment), {}).truecolor, c.truecolor)
        << (c.environment.empty() ? "" : c.environment[0]);
  }
}

// A pseudo-terminal says its size; a file or pipe has none, and then the
// environment's COLUMNS and LINES count, where they are numbers.
TEST(MeasureTerminal, AsksTheTerminalElseTheEnvironment) {
  int controller = -1;
  int terminal = -1;
  winsize size{};
  size.ws_col = 57;
  size.ws_row = 19;
  ASSERT_EQ(::openpty(&controller, &terminal, nullptr, nullptr, &size), 0);
  const EnvLookup sized = environment_of({"COLUMNS=200", "LINES=60"});
  EXPECT_EQ(measure_terminal(terminal, sized), (TerminalSize{57, 19}));
  ::close(controller);
  ::close(terminal);

  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  const struct {
    std::vector<std::string> environment;
    TerminalSize size;
  } cases[] = {
      {{}, {80, 24}},
      {{"COLUMNS=200", "LINES=60"}, {200, 60}},
      {{"COLUMNS=40"}, {40, 24}},
      {{"COLUMNS=0", "LINES=-3"}, {80, 24}},
      {{"COLUMNS=12x", "LINES= 30"}, {80, 24}},
      {{"COLUMNS=99999999999", "LINES=70000"}, {80, MAX_TERMINAL_CELLS_ACROSS}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(measure_terminal(pipe_ends[1], environment_of(c.environment)), c.size)
        << (c.environment.empty() ? "" : c.environment[0]);
  }
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
}

// Half blocks show a pixel per half cell: a column per pixel, a row per two
// pixel rows. Only a terminal too small for that scales the picture down,
// its shape kept.
TEST(FittedCellSize, APixelAHalfCellWithinTheTerminal) {
  const TerminalSize terminal{80, 24};
  const struct {
    int width;
    int height;
    TerminalSize terminal;
    CellSize cells;
  } cases[] = {
      {48, 24, terminal, {48, 12}},    // at its own size
      {4, 4, terminal, {4, 2}},        //
      {5, 5, terminal, {5, 3}},        // an odd row takes a cell of its own
      {1, 1, terminal, {1, 1}},        //
      {80, 48, terminal, {80, 24}},    // exactly the terminal
      {160, 40, terminal, {80, 10}},   // too wide: half the size
      {48, 24, {30, 24}, {30, 8}},     // a narrow terminal
      {400, 400, terminal, {48, 24}},  // too tall as well: the rows decide
      {1, 1000, terminal, {1, 24}},    // a thin line still gets one column
      {1000, 1, terminal, {80, 1}},    // and one row
      {48, 24, {1, 1}, {1, 1}},        //
      {0, 0, terminal, {1, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fitted_cell_size(c.width, c.height, c.terminal), c.cells)
        << c.width << "x" << c.height << " on " << c.terminal.columns << "x" << c.terminal.rows;
  }
}

// A pixel protocol sends the picture's own pixels when it is drawn at its
// size, and at most 10 x 20 a cell when it was scaled down.
TEST(PixelsPerCell, ThePicturesOwnUpToASharpCell) {
  EXPECT_EQ(pixels_per_cell(48, {48, 12}), 1);
  EXPECT_EQ(pixels_per_cell(160, {80, 10}), 2);
  EXPECT_EQ(pixels_per_cell(4000, {48, 24}), MAX_CELL_PIXELS_ACROSS);
  // A terminal of a thousand cells square: what is sent stays bounded.
  const CellSize huge{1000, 1000};
  const int across = pixels_per_cell(100000, huge);
  EXPECT_EQ(across, 1);
  EXPECT_LE(1000L * 1000 * across * across * 2, MAX_SENT_PIXELS * 2);
  const int some = pixels_per_cell(100000, {200, 60});
  EXPECT_GT(some, 1);
  EXPECT_LE(200L * 60 * some * some * 2, MAX_SENT_PIXELS);
}

// A width x height picture in stripes of colour, so every cell has ink.
DecodedImage striped_picture(int width, int height) {
  DecodedImage image{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.rgb.push_back(static_cast<uint8_t>(y * 10));
      image.rgb.push_back(static_cast<uint8_t>(x * 5));
      image.rgb.push_back(200);
    }
  }
  return image;
}

struct DrawingCase {
  const char* name;
  std::vector<std::string> environment;
  DrawnWith protocol;
};

class PictureDrawing : public ::testing::TestWithParam<DrawingCase> {
 protected:
  std::string draw(const DecodedImage& image, TerminalSize terminal, std::string output = {}) {
    const EnvLookup env = environment_of(GetParam().environment);
    print_image(image, image_print_settings(env, terminal), env, output);
    return output;
  }
};

// Whichever protocol draws it, a picture takes the cells of its half-block
// drawing, holds no cursor movement, and ends its line.
TEST_P(PictureDrawing, TakesTheSameCellsInTheFlowOfTheText) {
  const struct {
    TerminalSize terminal;
    CellSize cells;
  } sizes[] = {
      {{80, 24}, {48, 12}}, {{30, 24}, {30, 8}},  // narrower than the picture
  };
  for (const auto& size : sizes) {
    const std::string output = draw(striped_picture(48, 24), size.terminal);
    EXPECT_EQ(test_support::cursor_movement(output), std::nullopt);
    const auto pictures = test_support::drawn_pictures(output);
    ASSERT_EQ(pictures.size(), 1u) << output;
    EXPECT_EQ(pictures[0].protocol, GetParam().protocol);
    EXPECT_EQ(pictures[0].columns, size.cells.columns) << size.terminal.columns;
    EXPECT_EQ(pictures[0].rows, size.cells.rows) << size.terminal.columns;
    EXPECT_TRUE(ends_with(output, "\n"));
  }
}

// Pixel protocols send the picture's pixels: 48 x 24 of them for a picture
// drawn at its size.
TEST_P(PictureDrawing, SendsThePicturesOwnPixels) {
  const std::string output = draw(striped_picture(48, 24), {80, 24});
  if (GetParam().protocol == DrawnWith::Kitty) {
    EXPECT_TRUE(contains(output, ",s=48,v=24,")) << output.substr(0, 80);
  }
  if (GetParam().protocol == DrawnWith::HalfBlocks) {
    EXPECT_FALSE(contains(output, "\x1b_G"));
    EXPECT_FALSE(contains(output, "\x1b]1337;"));
  }
}

// A picture begins a line of its own and the text goes on below it.
TEST_P(PictureDrawing, StartsOnALineOfItsOwn) {
  const std::string after_text = draw(striped_picture(4, 4), {80, 24}, "some text");
  EXPECT_TRUE(starts_with(after_text, "some text\n")) << after_text;
  const std::string after_line = draw(striped_picture(4, 4), {80, 24}, "a line\n");
  EXPECT_TRUE(starts_with(after_line, "a line\n")) << after_line;
  EXPECT_NE(after_line.substr(7, 1), "\n");
  const std::string first = draw(striped_picture(4, 4), {80, 24});
  EXPECT_NE(first.substr(0, 1), "\n");

  // Two pictures one after the other: both drawn, the second below.
  std::string two = draw(striped_picture(4, 4), {80, 24});
  two = draw(striped_picture(6, 2), {80, 24}, two + "between");
  const auto pictures = test_support::drawn_pictures(two);
  ASSERT_EQ(pictures.size(), 2u) << two;
  EXPECT_LT(pictures[0].end, pictures[1].start + 1);
  EXPECT_EQ(test_support::cursor_movement(two), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Protocols, PictureDrawing,
    ::testing::Values(
        DrawingCase{"Kitty", {"TERM=xterm-kitty"}, DrawnWith::Kitty},
        DrawingCase{"Iterm", {"TERM=xterm-256color", "TERM_PROGRAM=iTerm.app"}, DrawnWith::Iterm},
        DrawingCase{"HalfBlocks", {"TERM=xterm-256color"}, DrawnWith::HalfBlocks},
        DrawingCase{"HalfBlocksInTrueColour",
                    {"TERM=xterm-256color", "COLORTERM=truecolor"},
                    DrawnWith::HalfBlocks}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace regscope
