#include "markdown/markdown_renderer.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fixture/shared_fixtures.hpp"
#include "markdown/markdown_styles.hpp"
#include "markdown/markdown_test_support.hpp"
#include "style/color_switch.hpp"

namespace regscope {
namespace {

constexpr StyleSettings kColor{true, false};

std::string S(std::string_view text, const TextStyle& style) {
  return styled(text, style, kColor);
}
std::string code(std::string_view text) {
  return S(text, CODE_STYLE);
}
std::string heading(int level, std::string_view text) {
  return S(text, HEADING_STYLES[static_cast<size_t>(level - 1)]);
}
std::string strong(std::string_view text) {
  return S(text, STRONG_STYLE);
}
std::string emphasis(std::string_view text) {
  return S(text, EMPHASIS_STYLE);
}
std::string link(std::string_view text) {
  return S(text, LINK_STYLE);
}
std::string muted(std::string_view text) {
  return S(text, MUTED_STYLE);
}

std::string rule() {
  std::string line;
  for (int i = 0; i < 80; ++i) line += "─";
  return line;
}

Result<std::string> render(std::string_view markdown, bool show_images = false) {
  testing::FakeImageDisplay display(false);
  return render_markdown(markdown, show_images, ImageContext{display, "/nonexistent"});
}

struct RenderCase {
  const char* name;
  std::string markdown;
  std::string expected;
};

class MarkdownRendering : public ::testing::TestWithParam<RenderCase> {};

TEST_P(MarkdownRendering, WritesTheExactTerminalText) {
  ScopedStyleSettings colour(kColor);
  auto rendered = render(GetParam().markdown);
  ASSERT_TRUE(rendered.ok()) << rendered.error().message;
  EXPECT_EQ(rendered.value(), GetParam().expected) << GetParam().markdown;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarkdownRendering,
    ::testing::Values(
        RenderCase{"Empty", "", ""}, RenderCase{"Paragraph", "Hello", "Hello\n"},
        RenderCase{"TwoParagraphs", "A\n\nB", "A\nB\n"},
        RenderCase{"HeadingThenParagraph", "# Title\n\nSome *word*.",
                   "\n" + heading(1, "Title") + "\nSome " + emphasis("word") + ".\n"},
        RenderCase{"ParagraphThenHeading", "Para\n## Next", "Para\n\n" + heading(2, "Next") + "\n"},
        RenderCase{"SetextHeading", "Title\n=====", "\n" + heading(1, "Title") + "\n"},
        RenderCase{"HeadingLevels", "### three\n#### four\n##### five\n###### six",
                   "\n" + heading(3, "three") + "\n\n" + heading(4, "four") + "\n\n" +
                       heading(5, "five") + "\n\n" + heading(6, "six") + "\n"},
        RenderCase{"HeadingWithCodeAndEmphasis", "## Use `ls` with *care*",
                   "\n" + heading(2, "Use ") + code("ls") + heading(2, " with ") +
                       heading(2, "care") + "\n"},
        RenderCase{"StrongAndEmphasis", "a **b** *c* d",
                   "a " + strong("b") + " " + emphasis("c") + " d\n"},
        RenderCase{"StrongEmphasisIsBoldOnly", "***both***", strong("both") + "\n"},
        RenderCase{"EmphasisInsideStrong", "**a *b* c**",
                   strong("a ") + strong("b") + strong(" c") + "\n"},
        // The flags are not counters: the inner end clears emphasis.
        RenderCase{"NestedEmphasisClearsTheFlag", "*a *b* c*",
                   emphasis("a ") + emphasis("b") + " c\n"},
        RenderCase{"InlineCodeInStrong", "**a `x`**", strong("a ") + code("x") + "\n"},
        RenderCase{"TightList", "- a\n- b", "\n• a\n• b\n\n"},
        RenderCase{"LooseList", "- a\n\n- b", "\n• \na\n\n• \nb\n\n\n"},
        RenderCase{"OrderedListIsAlwaysOne", "3. x\n4. y\n5. z", "\n1. x\n1. y\n1. z\n\n"},
        RenderCase{"NestedList", "- a\n  - b\n    - c\n- d",
                   "\n• a\n  • b\n    • c\n\n\n\n\n• d\n\n"},
        RenderCase{"OrderedInsideBullet", "- a\n  1. b", "\n• a\n  1. b\n\n\n\n"},
        RenderCase{"ListItemWithTwoLines", "- a\n  b", "\n• a b\n\n"},
        RenderCase{"BlockQuote", "> quoted", muted("▍ ") + "\nquoted\n\n"},
        RenderCase{"BlockQuoteOfTwoLines", "> one\n> two", muted("▍ ") + "\none two\n\n"},
        RenderCase{"BlockQuoteOfTwoParagraphs", "> one\n>\n> two", muted("▍ ") + "\none\ntwo\n\n"},
        RenderCase{"FencedCodeWithInfo", "```sh\nls\n```",
                   "\n```" + muted("sh") + "\n" + code("ls\n") + "```\n\n"},
        RenderCase{"FencedCodeWithoutInfo", "```\na\nb\n```",
                   "\n```\n" + code("a\nb\n") + "```\n\n"},
        RenderCase{"EmptyFencedCode", "```\n```", "\n```\n```\n\n"},
        RenderCase{"IndentedCode", "    code\n    more",
                   "\n```\n" + code("code\nmore\n") + "```\n\n"},
        RenderCase{"CodeAfterParagraph", "Run:\n\n```\nls\n```",
                   "Run:\n\n```\n" + code("ls\n") + "```\n\n"},
        RenderCase{"CodeIsNotEmphasised", "```\n*a*\n```", "\n```\n" + code("*a*\n") + "```\n\n"},
        RenderCase{"LinkWithoutTitle", "[Doc](page)", link("page") + "Doc\n"},
        RenderCase{"LinkWithTitle", "[Doc](page \"T\")",
                   link("T") + " (" + muted("page") + ")Doc\n"},
        RenderCase{"LinkLabelWithEmphasis", "[*Doc*](page)", link("page") + emphasis("Doc") + "\n"},
        RenderCase{"Autolink", "<https://example.net/x>",
                   link("https://example.net/x") + "https://example.net/x\n"},
        RenderCase{"EmailAutolink", "<ops@example.net>",
                   link("mailto:ops@example.net") + "ops@example.net\n"},
        RenderCase{"InlineHtml", "a <b>bold</b> c", "a bold c\n"},
        RenderCase{"HtmlComment", "<!-- note -->\n\nText", "\nText\n"},
        RenderCase{"HtmlBlockAcrossLines", "<div\nclass=\"x\">\nin\n</div>", "\nin\n\n"},
        RenderCase{"UnclosedTagStays", "a <b\n\nc", "a <b\nc\n"},
        RenderCase{"SoftBreak", "a\nb", "a b\n"},
        RenderCase{"HardBreakBySpaces", "a  \nb", "a\nb\n"},
        RenderCase{"HardBreakByBackslash", "a\\\nb", "a\nb\n"},
        RenderCase{"ThematicBreak", "***", muted(rule()) + "\n"},
        RenderCase{"ThematicBreakBetweenParagraphs", "a\n\n---\n\nb",
                   "a\n" + muted(rule()) + "\nb\n"},
        RenderCase{"PipeTableIsText", "| a | b |\n|---|---|\n| 1 | 2 |",
                   "| a | b | |---|---| | 1 | 2 |\n"},
        RenderCase{"StrikethroughIsText", "~~gone~~", "~~gone~~\n"},
        RenderCase{"TaskItemsAreText", "- [ ] todo\n- [x] done", "\n• [ ] todo\n• [x] done\n\n"},
        RenderCase{"FootnoteMarkIsText", "See[^1] here", "See[^1] here\n"},
        RenderCase{"EscapesAndEntities", "\\*not\\* &amp; [x", "*not* & [x\n"},
        RenderCase{"ImagePlaceholderThenAltText", "![alt](pic.png)",
                   "[Image] (" + muted("pic.png") + ")\nalt\n"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(MarkdownRenderingColour, WritesNoEscapesWhenTheSwitchIsOff) {
  ScopedStyleSettings no_colour(StyleSettings{false, false});
  auto rendered = render("# T\n\n**b** `c` [d](e)\n\n> q\n\n---");
  ASSERT_TRUE(rendered.ok());
  EXPECT_EQ(rendered.value(), "\nT\nb c ed\n▍ \nq\n\n" + rule() + "\n");
}

TEST(MarkdownRenderingImages, StopsAtTheFirstImageError) {
  ScopedStyleSettings colour(kColor);
  auto rendered = render("before\n\n![x](data:image/png;base64,Zg)\n\nafter", true);
  ASSERT_FALSE(rendered.ok());
  EXPECT_EQ(rendered.error().message, "Failed to decode base64 image data");
}

// Each of CommonMark's own examples: whatever it holds, the
// renderer gives some text and no error (no image in them is embedded).
TEST(MarkdownRenderingCommonMark, RendersEveryExample) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  const std::vector<std::string> examples = testing::commonmark_examples();
  ASSERT_GE(examples.size(), 600u);  // the file was read as examples, not as one

  ScopedStyleSettings colour(kColor);
  for (size_t i = 0; i < examples.size(); ++i) {
    for (bool show_images : {false, true}) {
      auto rendered = render(examples[i], show_images);
      EXPECT_TRUE(rendered.ok()) << "example " << i + 1;
    }
  }
}

}  // namespace
}  // namespace regscope
