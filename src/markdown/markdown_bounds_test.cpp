/*
 * Checks markdown_refusal at and just past its limits, then follows pathological documents down
 * the road each is meant to take. A refused document must leave markdown_stage unrendered and
 * unchanged. One that passes must render into printable text and colour sequences alone. The
 * shapes are judged at the full size limit but rendered at a smaller size.
 */
#include "markdown/markdown_bounds.hpp"

#include <gtest/gtest.h>

#include <string>

#include "markdown/markdown_renderer.hpp"
#include "markdown/markdown_stage.hpp"
#include "style/color_switch.hpp"
#include "support/markdown_pathological.hpp"
#include "support/markdown_test_support.hpp"

namespace regscope {
namespace {

using test_support::MarkdownRoad;
using test_support::pathological_markdown;
using test_support::repeated;

TEST(MarkdownBounds, SizeBoundIsOneMebibyte) {
  // The tail "**x**\n" is six bytes, so the text is exactly MAX_MARKDOWN_BYTES long. The limit
  // itself is allowed; one more line feed exceeds it.
  const std::string at_bound = std::string(MAX_MARKDOWN_BYTES - 6, 'x') + "**x**\n";
  ASSERT_EQ(at_bound.size(), MAX_MARKDOWN_BYTES);
  EXPECT_EQ(markdown_refusal(at_bound), std::nullopt);
  EXPECT_EQ(markdown_refusal(at_bound + "\n"), "larger than 1 MiB");
}

struct BoundCase {
  const char* name;
  std::string markdown;
  std::optional<std::string_view> refusal;
};

TEST(MarkdownBounds, RefusesWhatWouldCostMoreThanItsSize) {
  // The second argument of repeated() is a length in bytes. Each "![[]()" has one opener and one
  // closing bracket: 5000 x 5000 = 25,000,000 exceeds 2^24 (16,777,216), while 4096 x 4096 equals
  // it and passes. In the last case 4096 tabs weigh 16,384, and times 1026 lines that is
  // 16,809,984, just too much.
  const BoundCase cases[] = {
      {"an ordinary document", "# T\n\n- a\n  - b\n\n> q\n\n![i](p.png) [l](u)\n", std::nullopt},
      {"a thousand images and four thousand links",
       repeated("![i](p.png) [l](u) [l](u) [l](u) [l](u)\n", 1000 * 40), std::nullopt},
      {"image openers before many links", repeated("![[]()", 6 * 5000), "too many image brackets"},
      {"image openers at the work bound", repeated("![[]()", 6 * 4096), std::nullopt},
      {"nested lists with blank lines after them",
       test_support::nested_list_then_blank_lines(256 * 1024, 1000), "nested too deeply"},
      {"twenty thousand list markers on one line", repeated("- ", 40000) + "x\n", std::nullopt},
      {"long rules and blank indented lines count for nothing",
       repeated(std::string(2000, '-') + "\n" + std::string(2000, ' ') + "\n", 400000),
       std::nullopt},
      {"a tab reaches the next stop", std::string(4096, '\t') + "x" + repeated("\n", 1025),
       "nested too deeply"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(markdown_refusal(c.markdown), c.refusal) << c.name;
  }
}

// Gives ImageContext a display to refer to; whatever is asked of it, it draws nothing and returns
// an error.
class NoDisplay : public ImageDisplay {
 public:
  Result<void> display_image_file(const std::string&, PictureBudget&, std::string&) override {
    return Error{"none", "test"};
  }
};

// Every byte of `rendered` is printable, a line feed or part of an SGR
// sequence.
bool only_text_and_colours(std::string_view rendered) {
  for (size_t i = 0; i < rendered.size(); ++i) {
    const auto c = static_cast<unsigned char>(rendered[i]);
    if (c == 0x1b) {
      if (i + 1 >= rendered.size() || rendered[i + 1] != '[') return false;
      // Steps over the escape and "[" to the first parameter. The parameters may be empty, but the
      // sequence must end in "m"; the loop's own increment then passes that letter.
      i += 2;
      while (i < rendered.size() &&
             (std::isdigit(static_cast<unsigned char>(rendered[i])) || rendered[i] == ';')) {
        ++i;
      }
      if (i >= rendered.size() || rendered[i] != 'm') return false;
    } else if ((c < 0x20 && c != '\n') || c == 0x7f) {
      return false;
    }
  }
  // Bytes from 0x80 up are accepted, so UTF-8 text passes, while a tab or carriage return does
  // not.
  return true;
}

// Each shape at 1 MiB takes the road the table says; those let through
// render (at a size a test can afford) into nothing but text and colours.
TEST(PathologicalMarkdown, TakesItsRoad) {
  const ScopedStyleSettings colour({true, false});
  NoDisplay display;
  const ImageContext images{display, "/tmp"};
  for (const auto& shape : pathological_markdown()) {
    SCOPED_TRACE(shape.name);
    const std::string largest = shape.build(MAX_MARKDOWN_BYTES);
    ASSERT_LE(largest.size(), MAX_MARKDOWN_BYTES);
    const auto refusal = markdown_refusal(largest);
    if (shape.road == MarkdownRoad::Ordinary) {
      EXPECT_NE(refusal, std::nullopt);
      const auto stage =
          markdown_stage(largest, {true, true}, test_support::environment_of({"TERM=dumb"}), {});
      EXPECT_FALSE(stage.rendered);
      // Comparing inside EXPECT_TRUE keeps a failure from printing two texts of up to 1 MiB.
      EXPECT_TRUE(stage.text == largest);
      continue;
    }
    EXPECT_EQ(refusal, std::nullopt);
    EXPECT_TRUE(only_text_and_colours(render_markdown(shape.build(64 * 1024), false, images)));
  }
}

}  // namespace
}  // namespace regscope
