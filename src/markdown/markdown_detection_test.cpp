/*
 * Runs is_markdown over a table of short answers, each a separate gtest case with the expected
 * verdict. The rows come in groups that follow the kinds of pattern, pairing hits with near
 * misses, and end with whole registry answers.
 */
#include "markdown/markdown_detection.hpp"

#include <gtest/gtest.h>

namespace regscope {
namespace {

struct DetectionCase {
  // Becomes the end of the gtest case name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  // A C string, so a row cannot contain a zero byte.
  const char* text;
  bool markdown;
};

class MarkdownDetection : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(MarkdownDetection, RecognisesMarkdownByItsPatterns) {
  EXPECT_EQ(is_markdown(GetParam().text), GetParam().markdown) << GetParam().text;
}

// Several rows depend on regex details. "**" hits through the emphasis pattern with nothing
// between its asterisks, as the strong one needs four. Seven hashes fail because at most six may
// precede the whitespace and the match must begin at the start of the text. A carriage return does
// not stop ".", a line feed does. The leading "\s*" runs over blank lines, so a bullet or quote
// after them still counts, but not one after a line of text. A plain registry remark between
// double asterisks is enough to make the whole answer Markdown.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkdownDetection,
    ::testing::Values(
        // A heading at the very start.
        DetectionCase{"Heading", "# Title\ntext", true},
        DetectionCase{"HeadingLevelSix", "###### six", true},
        DetectionCase{"SevenHashes", "####### seven", false},
        DetectionCase{"HashBeforeLetter", "#Title", false},
        DetectionCase{"HeadingAfterFirstLine", "intro\n# Title", false},
        // Strong or emphasised text: asterisks on one line.
        DetectionCase{"Strong", "a **b** c", true}, DetectionCase{"TwoAsterisksAlone", "**", true},
        DetectionCase{"Emphasis", "status: *locked*", true},
        DetectionCase{"AsterisksOnTwoLines", "a *b\nc* d", false},
        DetectionCase{"AsterisksAcrossCarriageReturn", "a *b\rc* d", true},
        DetectionCase{"AsterisksAroundEscapes", "\x1b[1m*\x1b[0m x \x1b[1m*\x1b[0m", true},
        // Inline code and fences: backticks.
        DetectionCase{"InlineCode", "run `ls` now", true}, DetectionCase{"Fence", "```", true},
        DetectionCase{"BackticksOnTwoLines", "a `b\nc` d", false},
        // A bullet at the start.
        DetectionCase{"Bullet", "- item", true},
        DetectionCase{"BulletAfterBlankLines", "\n\n- item", true},
        DetectionCase{"PlusBulletIndented", "  + item", true},
        DetectionCase{"DashWithoutSpace", "-item", false},
        DetectionCase{"BulletOnLaterLine", "intro\n- item", false},
        // A numbered item at the start.
        DetectionCase{"Numbered", "\n\n12. item", true},
        DetectionCase{"NumberedArabicIndic", "\u0661. item", true},
        DetectionCase{"NumberWithoutSpace", "12.item", false},
        // Links and images.
        DetectionCase{"Link", "see [docs](https://example.net)", true},
        DetectionCase{"Image", "![logo](logo.png)", true},
        DetectionCase{"LinkWithSpace", "see [docs] (https://example.net)", false},
        DetectionCase{"LinkAcrossLines", "see [docs]\n(x)", false},
        // A quote at the start.
        DetectionCase{"Quote", "> quoted", true},
        DetectionCase{"QuoteAfterBlankLines", "\n \n> quoted", true},
        DetectionCase{"QuoteOnLaterLine", "a\n> b", false},
        // Registry answers.
        DetectionCase{"RegistryAnswer",
                      "% This is the RIPE Database query service.\n"
                      "% The objects are in RPSL format.\n\n"
                      "inetnum:        193.0.0.0 - 193.0.7.255\n"
                      "netname:        RIPE-NCC\n"
                      "remarks:        see https://www.ripe.net/\n",
                      false},
        DetectionCase{"RegistryAnswerWithAsterisks",
                      "% note\nremarks:   ** do not use **\nsource: RIPE\n", true},
        DetectionCase{"Empty", "", false}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace regscope
