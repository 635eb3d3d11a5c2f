// Pictures as a terminal receives them: the program runs on a
// pseudo-terminal of a chosen size, as a user's terminal of each picture
// protocol, against a rendering server whose Markdown answer embeds two
// pictures between lines of text.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fixture/fixture_server.hpp"
#include "fixture/run_program.hpp"
#include "support/picture_output.hpp"

namespace regscope::test_support {
namespace {

// A 48 x 24 PNG.
constexpr const char* PICTURE_48_BY_24 =
    "iVBORw0KGgoAAAANSUhEUgAAADAAAAAYCAIAAAAzn+"
    "mLAAAAPUlEQVR42mOIPv9rUCGGUQeNOohSB31dvXNQoVEHjTqIYgf9"
    "H2Rg1EGjDqLYQaPZftRBw85Bow20UQdRiAA/f9FnwsyAAQAAAABJRU5ErkJggg==";

std::string answer() {
  const std::string picture = std::string("data:image/png;base64,") + PICTURE_48_BY_24;
  return "# AS64496\n\nBefore the pictures.\n\n![](" + picture +
         " \"First\")\n\nBetween them.\n\n![](" + picture + " \"Second\")\n\nAfter the pictures.\n";
}

// Whether the line ends at `end`, or after nothing but resets: only its
// line feed may follow a picture.
bool ends_its_line(const std::string& out, size_t end) {
  if (end > 0 && out[end - 1] == '\n') return true;
  while (out.compare(end, 4, "\x1b[0m") == 0) end += 4;
  return end < out.size() && out[end] == '\n';
}

struct PictureRun {
  const char* name;
  std::map<std::string, std::string> terminal;  // the variables that name the terminal
  DrawnWith protocol;
  uint16_t columns;
  int picture_columns;  // the cells each picture takes
  int picture_rows;
};

class PicturesOnATerminal : public ::testing::TestWithParam<PictureRun> {};

TEST_P(PicturesOnATerminal, AreDrawnWhereTheyStandInTheText) {
  const PictureRun& param = GetParam();
  const std::filesystem::path tmp =
      std::filesystem::temp_directory_path() / ("regscope-pictures-" + std::to_string(getpid()));
  std::filesystem::create_directories(tmp);
  FixtureServer server(
      rendering_server("X-WHOIS-COLOR-SUPPORT: v1.1 markdown=true images=png\r\n", answer()));
  ASSERT_TRUE(server.listening());
  std::map<std::string, std::string> env = param.terminal;
  env["TMPDIR"] = tmp.string();
  RunOptions options;
  options.output = StandardOutput::Terminal;
  options.terminal_columns = param.columns;
  options.terminal_rows = 40;
  const ProgramRun run = run_binary({"--markdown", "--images", "-s", server.address(), "-p",
                                     std::to_string(server.port()), "AS64496"},
                                    env, options);
  ASSERT_EQ(run.status, 0) << run.err;

  // Nothing moves the cursor: no "CSI H" to a corner, no "CSI A" up over
  // earlier output, no saved and restored position.
  EXPECT_EQ(cursor_movement(run.out), std::nullopt);

  const auto pictures = drawn_pictures(run.out);
  ASSERT_EQ(pictures.size(), 2u) << run.out;
  for (const auto& picture : pictures) {
    EXPECT_EQ(picture.protocol, param.protocol);
    EXPECT_EQ(picture.columns, param.picture_columns);
    EXPECT_EQ(picture.rows, param.picture_rows);
    // Each begins a line and ends one: the text goes on below it.
    EXPECT_EQ(run.out[picture.start - 1], '\n');
    EXPECT_TRUE(ends_its_line(run.out, picture.end)) << run.out.substr(picture.end, 20);
  }
  // In the order of the answer: text, picture and its title, text,
  // picture and its title, text.
  const size_t before = run.out.find("Before the pictures.");
  const size_t first_title = run.out.find("First");
  const size_t between = run.out.find("Between them.");
  const size_t second_title = run.out.find("Second");
  const size_t after = run.out.find("After the pictures.");
  ASSERT_NE(after, std::string::npos) << run.out;
  EXPECT_LT(before, pictures[0].start);
  EXPECT_LT(pictures[0].end, first_title + 1);
  EXPECT_LT(first_title, between);
  EXPECT_LT(between, pictures[1].start);
  EXPECT_LT(pictures[1].end, second_title + 1);
  EXPECT_LT(second_title, after);

  EXPECT_TRUE(std::filesystem::is_empty(tmp)) << "a temporary picture file was left behind";
  std::filesystem::remove_all(tmp);
}

const std::map<std::string, std::string> KITTY = {{"TERM", "xterm-kitty"}};
const std::map<std::string, std::string> ITERM = {{"TERM", "xterm-256color"},
                                                  {"TERM_PROGRAM", "iTerm.app"}};
const std::map<std::string, std::string> XTERM = {{"TERM", "xterm-256color"}};

// The same cells for every protocol: a column per pixel and a row per two
// pixel rows, 48 x 12; on a terminal 30 columns wide, 30 x 8.
INSTANTIATE_TEST_SUITE_P(
    Protocols, PicturesOnATerminal,
    ::testing::Values(PictureRun{"Kitty", KITTY, DrawnWith::Kitty, 100, 48, 12},
                      PictureRun{"Iterm", ITERM, DrawnWith::Iterm, 100, 48, 12},
                      PictureRun{"HalfBlocks", XTERM, DrawnWith::HalfBlocks, 100, 48, 12},
                      PictureRun{"KittyNarrow", KITTY, DrawnWith::Kitty, 30, 30, 8},
                      PictureRun{"ItermNarrow", ITERM, DrawnWith::Iterm, 30, 30, 8},
                      PictureRun{"HalfBlocksNarrow", XTERM, DrawnWith::HalfBlocks, 30, 30, 8}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace regscope::test_support
