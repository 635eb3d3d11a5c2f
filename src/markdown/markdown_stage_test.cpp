#include "markdown/markdown_stage.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "markdown/markdown_styles.hpp"
#include "style/color_switch.hpp"

namespace regscope {
namespace {

constexpr StyleSettings kColor{true, false};

struct StageRun {
  MarkdownStageResult result;
  std::string log;
  std::string terminal;
};

StageRun run(std::string_view text, MarkdownStageOptions options, bool verbose = true) {
  ScopedStyleSettings colour(kColor);
  std::ostringstream log_stream;
  std::ostringstream terminal;
  VerboseLog log(verbose, log_stream);
  auto result = markdown_stage(text, options, log, terminal);
  return {std::move(result), log_stream.str(), terminal.str()};
}

TEST(MarkdownStage, DoesNothingWithoutTheOption) {
  const auto stage = run("# Title", {false, true});
  EXPECT_EQ(stage.result.text, "# Title");
  EXPECT_FALSE(stage.result.rendered);
  EXPECT_EQ(stage.log, "");
}

TEST(MarkdownStage, LeavesPlainAnswersToTheLaterStages) {
  const auto stage = run("domain: example.net\n", {true, false});
  EXPECT_EQ(stage.result.text, "domain: example.net\n");
  EXPECT_FALSE(stage.result.rendered);
  EXPECT_EQ(stage.log, "");
}

TEST(MarkdownStage, RendersMarkdownAndEndsThePipeline) {
  const auto stage = run("# Title\n\n- a", {true, false});
  EXPECT_TRUE(stage.result.rendered);
  EXPECT_EQ(stage.result.text, "\n" + styled("Title", HEADING_STYLES[0], kColor) + "\n\n• a\n\n");
  EXPECT_EQ(stage.log, "\x1b[96mRendering Markdown content\x1b[0m\n");
  EXPECT_EQ(stage.terminal, "");
}

TEST(MarkdownStage, QuietWithoutVerbose) {
  const auto stage = run("# Title", {true, false}, false);
  EXPECT_TRUE(stage.result.rendered);
  EXPECT_EQ(stage.log, "");
}

TEST(MarkdownStage, PlaceholdersWithoutTheImagesOption) {
  const auto stage = run("![x](data:image/png;base64,Zg)", {true, false});
  EXPECT_TRUE(stage.result.rendered);
  EXPECT_EQ(stage.result.text,
            "[Image] (" + styled("data:image/png;base64,Zg", MUTED_STYLE, kColor) + ")\nx\n");
}

TEST(MarkdownStage, FailedRenderingLeavesTheAnswerUnchanged) {
  const std::string answer = "# Title\n\n![x](data:image/png;base64,Zg)\n";
  const auto stage = run(answer, {true, true});
  EXPECT_FALSE(stage.result.rendered);
  EXPECT_EQ(stage.result.text, answer);
  EXPECT_EQ(stage.log,
            "\x1b[96mRendering Markdown content\x1b[0m\n"
            "\x1b[93mMarkdown rendering failed\x1b[0m: Failed to decode base64 image data\n");
  EXPECT_EQ(stage.terminal, "");
}

}  // namespace
}  // namespace regscope
