/*
 * Runs the terminal picture display on real files, first directly, then through the Markdown
 * renderer and the image renderer that call it. Each test writes its files into a directory owned
 * by the fixture, draws into a string and searches that string for glyphs and escape sequences
 * instead of comparing whole drawings. Failures are checked by their error text and by the output
 * staying untouched. The embedded-picture tests also use the fixture's directory for temporary
 * files, so an empty directory afterwards shows that they were deleted.
 */
#include "markdown/image_display.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "markdown/base64.hpp"
#include "markdown/image_rendering.hpp"
#include "markdown/markdown_renderer.hpp"
#include "style/color_switch.hpp"
#include "support/markdown_test_support.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

using test_support::environment_of;
using test_support::MARKDOWN_ESCAPES;
using test_support::painted;
using test_support::PrivateDirectory;
using test_support::TINY_PNG_BASE64;

// Returned as a string so that tests can pass it to file() and cut it with substr. The decoding
// result is used unchecked, so the constant must stay valid Base64.
std::string png_bytes() {
  auto bytes = decode_base64(TINY_PNG_BASE64);
  return {bytes.value().begin(), bytes.value().end()};
}

// Either glyph counts: which half of a cell is drawn as foreground is the drawing library's
// choice.
bool holds_half_blocks(const std::string& drawing) {
  return contains(drawing, "▀") || contains(drawing, "▄");
}

// A terminal chafa knows nothing about: no picture protocol, so half blocks.
const EnvLookup PLAIN_TERMINAL = environment_of({"TERM=dumb"});

// GoogleTest builds a new fixture for each test, so pixels taken or text drawn in one test never
// reach the next.
class TerminalImageDisplayTest : public ::testing::Test {
 protected:
  std::string file(const char* name, std::string_view content) {
    const std::string path = directory.path() + "/" + name;
    test_support::write_file(path, content);
    return path;
  }

  PrivateDirectory directory;
  std::string output;
  PictureBudget budget;
};

TEST_F(TerminalImageDisplayTest, DrawsAPngInHalfBlocksWhereTheTextStands) {
  TerminalImageDisplay display(PLAIN_TERMINAL, {});
  // Text already present shows that the drawing is appended, not written over it.
  output = "before\n";
  ASSERT_TRUE(display.display_image_file(file("logo.png", png_bytes()), budget, output).ok());
  EXPECT_TRUE(starts_with(output, "before\n")) << output;
  EXPECT_TRUE(holds_half_blocks(output)) << output;
  EXPECT_TRUE(ends_with(output, "\n"));
  // ESC P opens a device control string, the form in which sixel data is sent.
  EXPECT_FALSE(contains(output, "\x1bP")) << "no sixels";
}

TEST_F(TerminalImageDisplayTest, UsesTrueColourOnlyWhenColortermSaysSo) {
  const std::string path = file("logo.png", png_bytes());
  TerminalImageDisplay indexed(PLAIN_TERMINAL, {});
  ASSERT_TRUE(indexed.display_image_file(path, budget, output).ok());
  EXPECT_FALSE(contains(output, "38;2;")) << output;

  std::string truecolor_output;
  TerminalImageDisplay truecolor(environment_of({"TERM=dumb", "COLORTERM=truecolor"}), {});
  ASSERT_TRUE(truecolor.display_image_file(path, budget, truecolor_output).ok());
  // Leaves out the leading 38 or 48, so pure red matches as foreground or background.
  EXPECT_TRUE(contains(truecolor_output, "2;255;0;0")) << truecolor_output;
}

TEST_F(TerminalImageDisplayTest, ContentDecidesTheFormatNotTheName) {
  TerminalImageDisplay display(PLAIN_TERMINAL, {});
  ASSERT_TRUE(display.display_image_file(file("logo.jpg", png_bytes()), budget, output).ok());
  EXPECT_TRUE(holds_half_blocks(output));
}

TEST_F(TerminalImageDisplayTest, RefusesWhatIsNotAPictureFile) {
  TerminalImageDisplay display(PLAIN_TERMINAL, {});
  const std::string fifo = directory.path() + "/pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string path;
    const char* message;
    // Null where only the message is compared.
    const char* cause;
  } cases[] = {
      {directory.path() + "/missing.png", "Cannot open picture file", "No such file or directory"},
      {directory.path(), "Cannot open picture file", "not a regular file"},
      // Opening a FIFO for reading would wait for a writer: refused unopened.
      {fifo, "Cannot open picture file", "not a regular file"},
      {"/dev/null", "Cannot open picture file", "not a regular file"},
      {file("notes.png", "just text"), "Picture format not recognised", nullptr},
      {file("empty.png", ""), "Picture format not recognised", nullptr},
      {file("cut.png", png_bytes().substr(0, 40)), "Picture could not be decoded", nullptr},
  };
  // The cut PNG gets furthest: its 40 bytes hold the 8-byte signature and the 25-byte IHDR chunk,
  // so its size is read and its pixels are taken before decoding fails.
  for (const auto& refusal : cases) {
    auto result = display.display_image_file(refusal.path, budget, output);
    ASSERT_FALSE(result.ok()) << refusal.path;
    EXPECT_EQ(result.error().message, refusal.message) << refusal.path;
    if (refusal.cause != nullptr) {
      EXPECT_EQ(result.error().cause, refusal.cause) << refusal.path;
    }
  }
  // One string served all the cases, so a partial drawing left by any of them would show here.
  EXPECT_EQ(output, "");
}

// The budget is taken from what the header declares, before decoding: a
// picture that declares more than is left is refused, and takes nothing.
TEST_F(TerminalImageDisplayTest, TakesThePixelsTheHeaderDeclaresFromTheBudget) {
  TerminalImageDisplay display(PLAIN_TERMINAL, {});
  // Two drawings leave 40 - 16 - 16 = 8 pixels, too few for a third. Only pixels can run out here,
  // because display_image_file does not call take_picture; the renderer does that.
  PictureBudget small(MAX_PICTURES_PER_ANSWER, 40);  // the PNG has 16 pixels
  const std::string path = file("logo.png", png_bytes());
  ASSERT_TRUE(display.display_image_file(path, small, output).ok());
  ASSERT_TRUE(display.display_image_file(path, small, output).ok());
  const std::string drawn = output;
  auto refused = display.display_image_file(path, small, output);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message, "Picture budget spent");
  EXPECT_EQ(refused.error().cause, "4 x 4 pixels, 8 left");
  EXPECT_EQ(output, drawn);
}

// The whole road of an embedded picture: decoded, written, drawn where it
// stands in the text, deleted; the title on the line below the picture.
TEST_F(TerminalImageDisplayTest, EmbeddedPictureInAMarkdownAnswer) {
  ScopedStyleSettings colour(StyleSettings{true, false});
  TerminalImageDisplay display(PLAIN_TERMINAL, {});
  std::string markdown = "# Net\n\n![logo](data:image/png;base64,";
  markdown += TINY_PNG_BASE64;
  markdown += " \"Logo\")\n\nText";
  const auto rendered = render_markdown(markdown, true, ImageContext{display, directory.path()});
  const std::string heading =
      std::string("\n").append(painted(MARKDOWN_ESCAPES.headings[0], "Net")).append("\n");
  // Begins with the newline that ends the last row of the drawing. The alt text follows the title
  // as ordinary text.
  const std::string after = std::string("\n")
                                .append(painted(MARKDOWN_ESCAPES.image_title, "Logo"))
                                .append("\nlogo\nText\n");
  // Both ends must match before the drawing is cut out by their lengths below.
  ASSERT_TRUE(starts_with(rendered, heading)) << rendered;
  ASSERT_TRUE(ends_with(rendered, after)) << rendered;
  // The + 1 gives the drawing back its final newline, which `after` also counts. With a heading of
  // 10 bytes, an `after` of 30 and 100 in all, it takes 61 bytes from offset 10, up to and
  // including offset 70.
  const std::string drawing =
      rendered.substr(heading.size(), rendered.size() - heading.size() - after.size() + 1);
  EXPECT_TRUE(holds_half_blocks(drawing)) << drawing;
  EXPECT_TRUE(directory.entries().empty());
}

TEST_F(TerminalImageDisplayTest, EmbeddedBytesThatAreNoPicture) {
  TerminalImageDisplay display(PLAIN_TERMINAL, {});
  render_image("data:image/png;base64,Zm9vYmFy", "", true, ImageContext{display, directory.path()},
               budget, output);
  // This note means the payload passed Base64 decoding and was written to a file, and the display
  // then refused it; a decoding failure would read "Image not shown".
  EXPECT_EQ(output, "[Image display failed: embedded image]\n");
  // The temporary file is deleted after a failed drawing too.
  EXPECT_TRUE(directory.entries().empty());
}

}  // namespace
}  // namespace regscope
