/*
 * Pins the renderer's output byte for byte, then its limits. Two tables of cases, ordinary and
 * hostile Markdown, run through one parameterised test that compares whole strings; separate tests
 * cover nesting depth, the colour switch, pictures and CommonMark's own examples. Most go through
 * render(), which supplies a throwaway display, while the picture budget test makes its own
 * display to count the calls. The colour switch is set through a scoped object, so a test that
 * depends on it holds one for its whole body.
 */
#include "markdown/markdown_renderer.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fixture/shared_fixtures.hpp"
#include "style/color_switch.hpp"
#include "support/markdown_test_support.hpp"
#include "text/output_safety.hpp"

namespace regscope {
namespace {

using test_support::MARKDOWN_ESCAPES;
using test_support::painted;

// The first value switches the styles on; the test for plain output sets it to false.
constexpr StyleSettings COLOUR{true, false};

// This and the helpers below wrap a text in the escapes listed for its style. The text is wrapped
// as given, so the line feed that ends a code block belongs inside: code("ls\n").
std::string code(std::string_view text) {
  return painted(MARKDOWN_ESCAPES.code, text);
}
// Levels count from 1 and the array from 0, so the level must be 1 to 6.
std::string heading(int level, std::string_view text) {
  return painted(MARKDOWN_ESCAPES.headings[static_cast<size_t>(level - 1)], text);
}
std::string strong(std::string_view text) {
  return painted(MARKDOWN_ESCAPES.strong, text);
}
std::string emphasis(std::string_view text) {
  return painted(MARKDOWN_ESCAPES.emphasis, text);
}
std::string link(std::string_view text) {
  return painted(MARKDOWN_ESCAPES.link, text);
}
std::string muted(std::string_view text) {
  return painted(MARKDOWN_ESCAPES.muted, text);
}

// Spells out the width of 80 again, since the renderer's constant is local to its own source file.
// A change there has to be made here too.
std::string rule() {
  std::string line;
  for (int i = 0; i < 80; ++i) line += "─";
  return line;
}

// The display is gone when this returns, so it suits tests that look at the text alone. The
// directory does not exist, so an embedded picture cannot leave a file behind.
std::string render(std::string_view markdown, bool show_images = false) {
  test_support::FakeImageDisplay display(false);
  return render_markdown(markdown, show_images, ImageContext{display, "/nonexistent"});
}

// The name becomes part of the test's name, so it must be unique within its table and hold only
// letters, digits and underscores, as GoogleTest requires.
struct RenderCase {
  const char* name;
  std::string markdown;
  std::string expected;
};

// One fixture for both tables below; the prefix of each, Cases or HostileText, keeps their names
// apart, which is why both can have an Autolink.
class MarkdownRendering : public ::testing::TestWithParam<RenderCase> {};

// Compares the complete string, so each line feed and escape counts. The source is printed on
// failure because the rendered text alone seldom shows which construct went wrong.
TEST_P(MarkdownRendering, WritesTheExactTerminalText) {
  ScopedStyleSettings colour(COLOUR);
  auto rendered = render(GetParam().markdown);
  EXPECT_EQ(rendered, GetParam().expected) << GetParam().markdown;
}

// The line feeds can be counted from the handlers. In LooseList the list gives "\n", the first
// item "• ", its paragraph "\na\n" and the item's end "\n"; the second item gives "• \nb\n\n" and
// the list's end a last "\n". In NestedList five line feeds follow "c": the ends of item, list,
// item, list and item, from the inside out. A change to any one of those line feeds therefore
// breaks many cases at once.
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

// The parser decodes character references and takes text apart after the
// answer was neutralised: whatever comes out of it is neutralised again, so
// only complete colour sequences of the answer survive.
INSTANTIATE_TEST_SUITE_P(
    HostileText, MarkdownRendering,
    ::testing::Values(
        RenderCase{"WindowTitleByReference", "&#27;]0;TITLE&#7;", "^[]0;TITLE^G\n"},
        RenderCase{"ClearScreenByReference", "a &#27;[2J b", "a ^[[2J b\n"},
        RenderCase{"EightBitCsiByReference", "&#155;2J &#x9b;", "M-^[2J M-^[\n"},
        RenderCase{"BelByReference", "ding&#7;", "ding^G\n"},
        RenderCase{"CarriageReturnByReference", "GOOD&#13;FORGED", "GOOD^MFORGED\n"},
        RenderCase{"CarriageReturnAtTheEndOfAPiece", "*GOOD&#13;* FORGED",
                   emphasis("GOOD^M") + " FORGED\n"},
        RenderCase{"CarriageReturnInLinkText", "[GOOD&#13;](u)FORGED",
                   link("u") + "GOOD^MFORGED\n"},
        RenderCase{"ColourByReferenceSurvives", "&#27;[31mred&#27;[0m", "\x1b[31mred\x1b[0m\n"},
        // The bracket makes "[31m](c)" a link and leaves a bare ESC before it,
        // which with the link's text would have been ESC "c", a full reset.
        RenderCase{"ColourTornByALink", "x\x1b[31m](c)", "x^[" + link("c") + "31m\n"},
        RenderCase{"RawControlsInText", "a\x1b]0;T\x07 b\x1b", "a^[]0;T^G b^[\n"},
        RenderCase{"ClipboardInLinkDestination", "[x](&#27;]52;c;aGk=&#7;)",
                   link("^[]52;c;aGk=^G") + "x\n"},
        RenderCase{"LinkTitle", "[x](u \"&#27;]0;T&#7;\")",
                   link("^[]0;T^G") + " (" + muted("u") + ")x\n"},
        RenderCase{"LinkReferenceDefinition", "[a]\n\n[a]: u&#27;v 't&#155;'",
                   link("tM-^[") + " (" + muted("u^[v") + ")a\n"},
        RenderCase{"Autolink", "<http://a&#27;]0;T&#7;b>",
                   link("http://a^[]0;T^Gb") + "http://a^[]0;T^Gb\n"},
        RenderCase{"InlineCode", "`\x1b[2J` `\xc2\x9b`", code("^[[2J") + " " + code("M-^[") + "\n"},
        RenderCase{"CodeBlock", "```\n\x1b]0;T\x07\n```",
                   "\n```\n" + code("^[]0;T^G\n") + "```\n\n"},
        RenderCase{"FenceInfoString", "```sh&#27;[2J\nls\n```",
                   "\n```" + muted("sh^[[2J") + "\n" + code("ls\n") + "```\n\n"},
        RenderCase{"HtmlBlock", "<div>\x07\n</div>", "^G\n\n"},
        RenderCase{"InlineHtmlIsDroppedWhole", "a <b title=\"\x1b]0;T\x07\">c", "a c\n"},
        RenderCase{"HtmlLeftoverAfterTags", "a <b>\x1b[2J<i>c", "a ^[[2Jc\n"},
        RenderCase{"ImageTitle", "![a](u \"&#27;]0;T&#7;\")",
                   "[Image: " + painted(MARKDOWN_ESCAPES.image_title, "^[]0;T^G") + "] (" +
                       muted("u") + ")\na\n"},
        RenderCase{"ImageDestination", "![a](&#27;[2J)", "[Image] (" + muted("^[[2J") + ")\na\n"},
        RenderCase{"ImageAltText", "![&#27;P&#7;](u)", "[Image] (" + muted("u") + ")\n^[P^G\n"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// Nesting deeper than 32 levels indents like level 32, so the output grows
// with the nesting, not with its square.
TEST(MarkdownRenderingDepth, IndentationStopsGrowingAtLevelThirtyTwo) {
  ScopedStyleSettings colour(COLOUR);
  // Depths on both sides of the limit. The indent is twice the level less one, with the level held
  // at 32: 31 gives 60, 32 gives 62, and 33 and 40 stay at 62.
  const struct {
    size_t depth;
    size_t deepest_indent;
  } cases[] = {{1, 0}, {2, 2}, {31, 60}, {32, 62}, {33, 62}, {40, 62}};
  for (const auto& c : cases) {
    std::string markdown;
    // Markers on one line each open a list inside the item before, so "- - x" is two levels deep.
    for (size_t level = 0; level < c.depth; ++level) markdown += "- ";
    markdown += "x";
    // Each level opens a list ("\n") and an item (its indent and "• "); the
    // item ends ("\n") and the list ends ("\n") on the way out.
    std::string expected;
    // Levels count from 1 here, like the size of the renderer's list stack after its push. For
    // depth 2 the whole text is "\n• \n  • x\n\n\n\n".
    for (size_t level = 1; level <= c.depth; ++level) {
      expected += '\n';
      expected.append(2 * (std::min<size_t>(level, 32) - 1), ' ');
      expected += "• ";
    }
    expected += "x";
    for (size_t level = 0; level < c.depth; ++level) expected += "\n\n";
    const auto rendered = render(markdown);
    EXPECT_EQ(rendered, expected) << c.depth;
    // The expected text above uses the renderer's own formula, so the literal indents from the
    // table check it independently. The line feed put before the line in the search makes the
    // indent exact; without it a deeper indent would match as well.
    const std::string deepest_line = std::string(c.deepest_indent, ' ') + "• x\n";
    EXPECT_NE(rendered.find("\n" + deepest_line), std::string::npos) << c.depth;
  }
}

// With the limit the bound comes to 20000 times 69 bytes plus one, about 1.4 MB. Without it the
// indents alone would add up to 20000 times 19999 bytes, about 400 MB. No colour is set, as
// neither bullets nor indents are styled.
TEST(MarkdownRenderingDepth, TwentyThousandLevelsStayLinear) {
  std::string markdown;
  constexpr size_t LEVELS = 20000;
  for (size_t level = 0; level < LEVELS; ++level) markdown += "- ";
  const auto rendered = render(markdown + "x");
  // Per level at most: "\n", 62 spaces, "• " (4 bytes), "\n\n".
  EXPECT_LE(rendered.size(), LEVELS * (1 + 62 + 4 + 2) + 1);
}

// The markers are text, not styles, so the quote bar and the rule remain. "ed" is the link: its
// destination "e", then its label "d".
TEST(MarkdownRenderingColour, WritesNoEscapesWhenTheSwitchIsOff) {
  ScopedStyleSettings no_colour(StyleSettings{false, false});
  EXPECT_EQ(render("# T\n\n**b** `c` [d](e)\n\n> q\n\n---"),
            "\nT\nb c ed\n▍ \nq\n\n" + rule() + "\n");
}

// A bad picture leaves a note where it was, and the rest renders.
TEST(MarkdownRenderingImages, GoesOnPastABadPicture) {
  // The data is two characters long, short of a full Base64 group of four, so the picture is
  // refused before anything is drawn. The alt text "x" still follows the note, and the next
  // paragraph starts on its own line.
  ScopedStyleSettings colour(COLOUR);
  EXPECT_EQ(render("before\n\n![x](data:image/png;base64,Zg)\n\nafter", true),
            "before\n[Image not shown: embedded image (invalid Base64)]\nx\nafter\n");
}

// One budget per answer: 300 pictures in one document, ten drawn.
TEST(MarkdownRenderingImages, DrawsNoMorePicturesThanTheBudget) {
  // The numbers in the names tell which pictures were drawn and which were refused.
  std::string markdown;
  for (int i = 0; i < 300; ++i) markdown += "![](pic" + std::to_string(i) + ".png)\n";
  test_support::FakeImageDisplay display(true);
  const std::string rendered =
      render_markdown(markdown, true, ImageContext{display, "/nonexistent"});
  // An ASSERT, since the next line calls back(), which needs at least one recorded call.
  ASSERT_EQ(display.calls.size(), MAX_PICTURES_PER_ANSWER);
  // Names count from 0, so the tenth is pic9: the budget goes to the first pictures in document
  // order.
  EXPECT_EQ(display.calls.back().path, "pic9.png");
  // The last picture is far past the budget and still leaves its note, so refused pictures are
  // named and not silently dropped.
  EXPECT_NE(rendered.find("[Image not shown: pic299.png (too many pictures)]"), std::string::npos);
  // Each answer has a budget of its own.
  test_support::FakeImageDisplay next(true);
  (void)render_markdown("![](a.png)", true, ImageContext{next, "/nonexistent"});
  // If the budget were shared between calls, the 300 pictures before would have used it up and
  // this count would be 0.
  EXPECT_EQ(next.calls.size(), 1u);
}

// Each of CommonMark's own examples: whatever it holds, the renderer gives
// some text and no error (no image in them is embedded), and that text is
// safe to print once our own colours are set aside.
TEST(MarkdownRenderingCommonMark, RendersEveryExampleSafely) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  const std::vector<std::string> examples = test_support::commonmark_examples();
  ASSERT_GE(examples.size(), 600u);  // the file was read as examples, not as one

  // With colour on, the output holds our own escapes, and the safety check has to tell them from
  // those of the example.
  ScopedStyleSettings colour(COLOUR);
  for (size_t i = 0; i < examples.size(); ++i) {
    // Both values, as a picture gives a placeholder in one case and goes to the display or leaves
    // a note in the other.
    for (bool show_images : {false, true}) {
      // The check gives nullopt when it finds nothing and otherwise a description, which the
      // failure prints. EXPECT lets the remaining examples run, and the number counts from one.
      EXPECT_EQ(check_output_safety(render(examples[i], show_images)), std::nullopt)
          << "example " << i + 1;
    }
  }
}

}  // namespace
}  // namespace regscope
