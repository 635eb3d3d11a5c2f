/*
 * Checks the three things a caller sees of markdown_stage: the text, the `rendered` flag and the
 * verbose log. Each test goes through run(), which supplies the colour setting, a log kept in
 * memory and an environment made up for the test. Answers that are handed on must come back byte
 * for byte with `rendered` false.
 */
#include "markdown/markdown_stage.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "markdown/markdown_bounds.hpp"
#include "style/color_switch.hpp"
#include "support/markdown_test_support.hpp"

namespace regscope {
namespace {

using test_support::environment_of;
using test_support::MARKDOWN_ESCAPES;
using test_support::painted;

constexpr StyleSettings COLOUR{true, false};

struct StageRun {
  MarkdownStageResult result;
  std::string log;
};

// Colour is set before the stage runs because both the rendered text and the log lines carry
// escapes that the tests compare exactly. The default environment names a dumb terminal, so
// results do not depend on where the tests run.
StageRun run(std::string_view text, MarkdownStageOptions options, bool verbose = true,
             const EnvLookup& env = environment_of({"TERM=dumb"})) {
  ScopedStyleSettings colour(COLOUR);
  std::ostringstream log_stream;
  VerboseLog log(verbose, log_stream);
  auto result = markdown_stage(text, options, env, log);
  return {std::move(result), log_stream.str()};
}

TEST(MarkdownStage, DoesNothingWithoutTheOption) {
  // Images are on here to show that this option does nothing by itself.
  const auto stage = run("# Title", {false, true});
  EXPECT_EQ(stage.result.text, "# Title");
  EXPECT_FALSE(stage.result.rendered);
  EXPECT_EQ(stage.log, "");
}

TEST(MarkdownStage, LeavesPlainAnswersToTheLaterStages) {
  // The run is verbose, so the empty log below shows that an answer not taken for Markdown is
  // passed on silently.
  const auto stage = run("domain: example.net\n", {true, false});
  EXPECT_EQ(stage.result.text, "domain: example.net\n");
  EXPECT_FALSE(stage.result.rendered);
  EXPECT_EQ(stage.log, "");
}

TEST(MarkdownStage, RendersMarkdownAndEndsThePipeline) {
  const auto stage = run("# Title\n\n- a", {true, false});
  EXPECT_TRUE(stage.result.rendered);
  const std::string expected = std::string("\n")
                                   .append(painted(MARKDOWN_ESCAPES.headings[0], "Title"))
                                   .append("\n\n• a\n\n");
  EXPECT_EQ(stage.result.text, expected);
  EXPECT_EQ(stage.log, "\x1b[96mRendering Markdown content\x1b[0m\n");
}

// Beyond the size bound the answer goes the ordinary road unparsed, the
// more so when it is Markdown.
TEST(MarkdownStage, LeavesAnswersOverTheSizeBoundToTheLaterStages) {
  // Plainly Markdown, so only its size can explain the refusal. The loop stops at the first length
  // above the bound, at most one 23-byte item past it.
  std::string answer = "# Title\n\n";
  while (answer.size() <= MAX_MARKDOWN_BYTES) answer += "- **item** with `code`\n";
  const auto stage = run(answer, {true, true});
  EXPECT_FALSE(stage.result.rendered);
  // Compared inside EXPECT_TRUE so that a failure does not print two texts of more than 1 MiB.
  EXPECT_TRUE(stage.result.text == answer);
  EXPECT_EQ(stage.log, "\x1b[93mMarkdown not rendered\x1b[0m: larger than 1 MiB\n");
}

TEST(MarkdownStage, QuietWithoutVerbose) {
  const auto stage = run("# Title", {true, false}, false);
  EXPECT_TRUE(stage.result.rendered);
  EXPECT_EQ(stage.log, "");
}

TEST(MarkdownStage, PlaceholdersWithoutTheImagesOption) {
  // With images off the data is never decoded, so the same broken Base64 that earns a note in the
  // next test is simply shown as the link's destination.
  const auto stage = run("![x](data:image/png;base64,Zg)", {true, false});
  EXPECT_TRUE(stage.result.rendered);
  EXPECT_EQ(stage.result.text,
            "[Image] (" + painted(MARKDOWN_ESCAPES.muted, "data:image/png;base64,Zg") + ")\nx\n");
}

// A bad picture no longer sends the whole answer, Base64 and all, the
// ordinary road: it is rendered with a note where the picture was.
TEST(MarkdownStage, BadPictureLeavesANoteInTheRenderedAnswer) {
  const std::string answer = "# Title\n\n![x](data:image/png;base64,Zg)\n";
  const auto stage = run(answer, {true, true});
  EXPECT_TRUE(stage.result.rendered);
  EXPECT_EQ(stage.result.text, "\n" + painted(MARKDOWN_ESCAPES.headings[0], "Title") +
                                   "\n[Image not shown: embedded image (invalid Base64)]\nx\n");
  // The failed picture shows only as a note in the text; the log holds nothing about it.
  EXPECT_EQ(stage.log, "\x1b[96mRendering Markdown content\x1b[0m\n");
}

// The stage reads nothing of the process environment: the terminal and the
// temporary directory are those of the environment it is given.
TEST(MarkdownStage, TakesTheEnvironmentItIsGiven) {
  std::string answer = "![x](data:image/png;base64,";
  answer += test_support::TINY_PNG_BASE64;
  answer += ")";
  test_support::PrivateDirectory directory;
  const auto drawn =
      run(answer, {true, true}, false,
          environment_of({"TERM=dumb", "COLORTERM=truecolor", "TMPDIR=" + directory.path()}));
  EXPECT_TRUE(drawn.result.rendered);
  // Red in 24 bits, as foreground or background of a cell.
  EXPECT_NE(drawn.result.text.find(";2;255;0;0m"), std::string::npos) << drawn.result.text;
  // The stage leaves no picture file behind in TMPDIR once it has returned.
  EXPECT_TRUE(directory.entries().empty());

  // The "missing" subdirectory does not exist, so the picture's file cannot be created there; the
  // answer still counts as rendered, with a note in the picture's place.
  const auto unwritable =
      run(answer, {true, true}, true,
          environment_of({"TERM=dumb", "TMPDIR=" + directory.path() + "/missing"}));
  EXPECT_TRUE(unwritable.result.rendered);
  EXPECT_EQ(unwritable.result.text,
            "[Image not shown: embedded image (cannot write temporary file)]\nx\n");
}

}  // namespace
}  // namespace regscope
