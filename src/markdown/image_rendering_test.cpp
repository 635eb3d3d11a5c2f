/*
 * Drives render_image with web addresses, embedded pictures, local paths and plain placeholders,
 * and compares the text it appends character by character. The fixture hands the same display,
 * directory, budget and output string to each call, so several renders in one test add up in one
 * string. The fake display records what it was asked to draw. Its list of calls and the entries
 * left in the directory then show whether a picture was decoded, drawn and cleaned up.
 * Parameterised cases cover malformed data URLs, undecodable payloads and texts holding control
 * characters.
 */
#include "markdown/image_rendering.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "markdown/base64.hpp"
#include "style/color_switch.hpp"
#include "support/markdown_test_support.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

using test_support::FAKE_DRAWING;
using test_support::FakeImageDisplay;
using test_support::MARKDOWN_ESCAPES;
using test_support::painted;
using test_support::PrivateDirectory;
using test_support::TINY_PNG_BASE64;

// The fixture puts these settings in force, so rendered titles and destinations carry the escapes
// that green() and muted() build into the expected strings.
constexpr StyleSettings COLOUR{true, false};

std::string green(std::string_view text) {
  return painted(MARKDOWN_ESCAPES.image_title, text);
}
std::string muted(std::string_view text) {
  return painted(MARKDOWN_ESCAPES.muted, text);
}

std::string png_url() {
  return std::string("data:image/png;base64,") + TINY_PNG_BASE64;
}

// What the temporary file must hold byte for byte. The decoded result is used without a check, so
// TINY_PNG_BASE64 has to stay valid Base64.
std::string png_bytes() {
  auto bytes = decode_base64(TINY_PNG_BASE64);
  return {bytes.value().begin(), bytes.value().end()};
}

// GoogleTest builds a new fixture for each test, so a test starts with an unspent budget, an empty
// output and an empty list of calls.
class ImageRendering : public ::testing::Test {
 protected:
  // Appends to `output` without clearing it: two calls in a row leave both results there, in
  // order, which many expectations below rely on.
  void render(std::string_view destination, std::string_view title, bool show_images) {
    render_image(destination, title, show_images, ImageContext{display, directory.path()}, budget,
                 output);
  }

  // Declared first, so it is constructed before the other members and destroyed after them.
  ScopedStyleSettings colour{COLOUR};
  PictureBudget budget;
  PrivateDirectory directory;
  // Constructed with true, this display reports success; tests that need a drawing to fail make
  // their own with false.
  FakeImageDisplay display{true};
  std::string output;
};

TEST_F(ImageRendering, PlaceholderWithoutTitle) {
  render("pic.png", "", false);
  EXPECT_EQ(output, "[Image] (" + muted("pic.png") + ")\n");
  EXPECT_TRUE(display.calls.empty());
}

TEST_F(ImageRendering, PlaceholderWithTitle) {
  // Without show_images even an embedded picture stays a placeholder: its whole data URL is
  // printed as the destination, and no file is written.
  render(png_url(), "Logo", false);
  EXPECT_EQ(output, "[Image: " + green("Logo") + "] (" + muted(png_url()) + ")\n");
  EXPECT_TRUE(display.calls.empty());
  EXPECT_TRUE(directory.entries().empty());
}

TEST_F(ImageRendering, RemoteImagesAreNeverFetched) {
  // Images are switched on here, so it is the address alone that keeps the display from being
  // called.
  render("https://example.net/a.png", "T", true);
  render("http://example.net/b.png", "", true);
  EXPECT_EQ(output, "[Remote Image: " + green("T") + "] (" + muted("https://example.net/a.png") +
                        ")\n[Remote Image] (" + muted("http://example.net/b.png") + ")\n");
  EXPECT_TRUE(display.calls.empty());
}

TEST_F(ImageRendering, EmbeddedPictureIsWrittenPrivatelyDrawnAndDeleted) {
  render(png_url(), "Logo", true);
  EXPECT_EQ(output, std::string(FAKE_DRAWING).append(green("Logo")).append("\n"));
  ASSERT_EQ(display.calls.size(), 1u);
  const auto& call = display.calls[0];
  // A name is this prefix, six random characters and the extension, so a PNG's path is 6 + 4 = 10
  // characters longer than the prefix.
  const std::string prefix = directory.path() + "/whois_image_" + std::to_string(::getpid()) + "_";
  EXPECT_TRUE(starts_with(call.path, prefix)) << call.path;
  EXPECT_TRUE(ends_with(call.path, ".png")) << call.path;
  EXPECT_EQ(call.path.size(), prefix.size() + 6 + 4) << call.path;  // random part, ".png"
  // The file is gone once render returns, so its existence, mode and content have to be recorded
  // by the fake display during the call. Mode 0600 lets only the owner read or write it.
  EXPECT_TRUE(call.existed);
  EXPECT_EQ(call.mode, 0600u);
  EXPECT_EQ(call.content, png_bytes());
  EXPECT_TRUE(directory.entries().empty());
}

TEST_F(ImageRendering, EmbeddedPictureWithoutTitleAddsNoText) {
  render(png_url(), "", true);
  // The line feed belongs to the title: with no title, nothing at all follows the drawing.
  EXPECT_EQ(output, FAKE_DRAWING);
  EXPECT_EQ(display.calls.size(), 1u);
}

TEST_F(ImageRendering, TwoEmbeddedPicturesEachGetTheirOwnFile) {
  render(png_url(), "", true);
  // Four Base64 characters give three bytes, here "GIF". That is no complete picture, but the
  // display is still called: the content is not examined first, and the extension comes from the
  // subtype in the URL.
  render("data:image/gif;base64,R0lG", "", true);
  ASSERT_EQ(display.calls.size(), 2u);
  EXPECT_NE(display.calls[0].path, display.calls[1].path);
  EXPECT_TRUE(ends_with(display.calls[1].path, ".gif"));
  EXPECT_EQ(display.calls[1].content, "GIF");
  EXPECT_TRUE(directory.entries().empty());
}

TEST_F(ImageRendering, EmbeddedPictureThatCannotBeShown) {
  // The URL parses and the payload decodes, so the failure comes from the display itself. The
  // empty directory at the end shows that the temporary file is removed on this path too.
  FakeImageDisplay failing(false);
  render_image("data:image/png;base64,Zm9v", "", true, ImageContext{failing, directory.path()},
               budget, output);
  render_image("data:image/png;base64,Zm9v", "Logo", true, ImageContext{failing, directory.path()},
               budget, output);
  EXPECT_EQ(output, "[Image display failed: embedded image]\n[Image display failed: Logo]\n");
  EXPECT_TRUE(directory.entries().empty());
}

// `name` becomes part of the GoogleTest case name, so it must be unique within the suite and hold
// only letters, digits and underscores.
struct InvalidUrl {
  const char* name;
  const char* destination;
};

// Joins the fixture, for render() and its members, with the parameter interface, for GetParam().
class InvalidDataUrls : public ImageRendering, public ::testing::WithParamInterface<InvalidUrl> {};

// Each URL is rendered without and with a title, which checks both labels: the fallback "embedded
// image" and the title itself.
TEST_P(InvalidDataUrls, BecomeANoteAndWriteNothing) {
  render(GetParam().destination, "", true);
  render(GetParam().destination, "Logo", true);
  EXPECT_EQ(output, "[Invalid data URL: embedded image]\n[Invalid data URL: Logo]\n");
  EXPECT_TRUE(display.calls.empty());
  EXPECT_TRUE(directory.entries().empty());
}

// The first three cases break the shape of the URL, the other five its subtype. The subtype ends
// up in the temporary file's name, where a slash or ".." could lead the path out of the directory.
INSTANTIATE_TEST_SUITE_P(
    Cases, InvalidDataUrls,
    ::testing::Values(InvalidUrl{"ParameterBeforeBase64",
                                 "data:image/png;charset=utf-8;base64,Zm9v"},
                      InvalidUrl{"NoBase64Marker", "data:image/png,Zm9v"},
                      InvalidUrl{"EmptyPayload", "data:image/png;base64,"},
                      InvalidUrl{"SubtypeWithSlash", "data:image/a/b;base64,Zm9v"},
                      InvalidUrl{"SubtypeClimbing", "data:image/../../etc/x;base64,Zm9v"},
                      InvalidUrl{"SubtypeWithBackslash", "data:image/a\\b;base64,Zm9v"},
                      InvalidUrl{"SubtypeWithDotDot", "data:image/a..b;base64,Zm9v"},
                      InvalidUrl{"SubtypeWithSpace", "data:image/sv g;base64,Zm9v"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// One dot, a plus or a hyphen is allowed; only two dots in a row are refused. The whole subtype
// becomes the extension, so "svg+xml" gives ".svg+xml" and not ".svg".
TEST_F(ImageRendering, DottedSubtypesAreAccepted) {
  render("data:image/svg+xml;base64,Zm9v", "", true);
  render("data:image/vnd.x-y;base64,Zm9v", "", true);
  ASSERT_EQ(display.calls.size(), 2u);
  EXPECT_TRUE(ends_with(display.calls[0].path, ".svg+xml"));
  EXPECT_TRUE(ends_with(display.calls[1].path, ".vnd.x-y"));
}

// Unlike the cases of InvalidUrl, these destinations have the right shape and an acceptable
// subtype, so they get as far as the Base64 decoder and receive a different note.
struct BadPayload {
  const char* name;
  const char* destination;
};

class BadBase64 : public ImageRendering, public ::testing::WithParamInterface<BadPayload> {};

// One bad picture costs only itself: a note where it was, and the answer
// renders on.
TEST_P(BadBase64, LeavesANoteWhereThePictureWas) {
  render(GetParam().destination, "Logo", true);
  render(GetParam().destination, "", true);
  EXPECT_EQ(output,
            "[Image not shown: Logo (invalid Base64)]\n"
            "[Image not shown: embedded image (invalid Base64)]\n");
  EXPECT_TRUE(display.calls.empty());
  EXPECT_TRUE(directory.entries().empty());
}

// "Zg" lacks its "==", and a space is not skipped. "Zh==" is subtler: two characters carry 12 bits
// for one byte of 8, and the four spare bits must be zero. "g" is 32 (100000) and leaves them
// zero, "h" is 33 (100001) and does not.
INSTANTIATE_TEST_SUITE_P(Cases, BadBase64,
                         ::testing::Values(BadPayload{"MissingPadding", "data:image/png;base64,Zg"},
                                           BadPayload{"Space", "data:image/png;base64,Zm9 v"},
                                           BadPayload{"NonCanonical",
                                                      "data:image/png;base64,Zh=="}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// A missing or read-only temporary directory, or a subtype too long for a
// file name: the picture is not shown, the rest of the answer is.
TEST_F(ImageRendering, PictureWhoseFileCannotBeWrittenLeavesANote) {
  const std::string read_only = directory.path() + "/read-only";
  // Mode 0500 lets the owner list and enter the directory but not create a file in it.
  ASSERT_EQ(::mkdir(read_only.c_str(), 0500), 0);
  // 300 letters satisfy the rule for subtypes, so the URL parses; it is creating the file that
  // fails, as Linux file systems commonly limit a name to 255 bytes.
  const std::string long_subtype = "data:image/" + std::string(300, 'x') + ";base64,Zm9v";
  const struct {
    std::string directory;
    std::string destination;
  } cases[] = {
      {directory.path() + "/missing", png_url()},
      {read_only, png_url()},
      {directory.path(), long_subtype},
  };
  for (const auto& c : cases) {
    // render_image appends, so without this the note of the previous case would still be in front
    // of the next one.
    output.clear();
    render_image(c.destination, "Logo", true, ImageContext{display, c.directory}, budget, output);
    // Root writes into a read-only directory all the same.
    if (c.directory == read_only && ::geteuid() == 0) continue;
    EXPECT_EQ(output, "[Image not shown: Logo (cannot write temporary file)]\n") << c.directory;
  }
  // For root the read-only case succeeds and is drawn, so the list of calls is checked for other
  // users only.
  EXPECT_TRUE(display.calls.empty() || ::geteuid() == 0);
  ::rmdir(read_only.c_str());
}

// Past the answer's budget, pictures are neither decoded nor written.
TEST_F(ImageRendering, PicturesBeyondTheBudgetLeaveANote) {
  // Room for two pictures, with the pixel limit left at its usual value, so it is the count that
  // runs out.
  PictureBudget two(2, MAX_PIXELS_PER_ANSWER);
  const ImageContext context{display, directory.path()};
  for (int i = 0; i < 3; ++i) render_image(png_url(), "", true, context, two, output);
  render_image("logo.png", "", true, context, two, output);
  // This payload is invalid Base64, yet the note expected names the budget: the count is checked
  // before anything is decoded.
  render_image("data:image/png;base64,Zg", "", true, context, two, output);
  // A web address is not drawn, so it needs nothing from the budget and keeps its usual
  // placeholder after the budget is spent.
  render_image("https://e.net/a.png", "", true, context, two, output);
  EXPECT_EQ(output, std::string(FAKE_DRAWING) + std::string(FAKE_DRAWING) +
                        "[Image not shown: embedded image (too many pictures)]\n"
                        "[Image not shown: logo.png (too many pictures)]\n"
                        "[Image not shown: embedded image (too many pictures)]\n"
                        "[Remote Image] (" +
                        muted("https://e.net/a.png") + ")\n");
  EXPECT_EQ(display.calls.size(), 2u);
  EXPECT_TRUE(directory.entries().empty());
}

// Each picture is drawn where the text has come to, after what was there.
TEST_F(ImageRendering, LocalPathIsDrawnFromItself) {
  output = "before\n";
  render("logo.png", "Logo", true);
  render("/srv/logo.png", "", true);
  EXPECT_EQ(output, std::string("before\n")
                        .append(FAKE_DRAWING)
                        .append(green("Logo"))
                        .append("\n")
                        .append(FAKE_DRAWING));
  ASSERT_EQ(display.calls.size(), 2u);
  // A local path reaches the display exactly as written, relative or absolute, with no temporary
  // copy in between.
  EXPECT_EQ(display.calls[0].path, "logo.png");
  EXPECT_EQ(display.calls[1].path, "/srv/logo.png");
}

// Titles, destinations and labels come from the answer through the parser,
// which decodes character references: each is neutralised as it is written.
struct HostileImage {
  const char* name;
  const char* destination;
  const char* title;
  bool show_images;
  // Whether the fake display succeeds, which selects between the drawn title and the failure
  // label.
  bool drawable;
  std::string expected;
};

class HostileImageTexts : public ImageRendering,
                          public ::testing::WithParamInterface<HostileImage> {};

TEST_P(HostileImageTexts, AreNeutralisedWhereTheyAreWritten) {
  // Takes the place of the fixture's display, whose success is fixed, so that each case can choose
  // its own outcome.
  FakeImageDisplay chosen(GetParam().drawable);
  render_image(GetParam().destination, GetParam().title, GetParam().show_images,
               ImageContext{chosen, directory.path()}, budget, output);
  EXPECT_EQ(output, GetParam().expected);
  EXPECT_TRUE(directory.entries().empty());
}

// Control characters are expected in caret notation: escape (0x1b) as "^[", bell as "^G", carriage
// return as "^M". The bytes c2 9b encode U+009B, which is 0x80 + 0x1b and so becomes "M-^[". Some
// literals are split because a hex escape takes in every hex digit after it: "\x1bc" would be read
// as one number.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileImageTexts,
    ::testing::Values(HostileImage{"PlaceholderTitle", "u", "\x1b]0;T\x07", false, false,
                                   "[Image: " + green("^[]0;T^G") + "] (" + muted("u") + ")\n"},
                      HostileImage{"PlaceholderDestination", "\x1b[2J\xc2\x9b", "", false, false,
                                   "[Image] (" + muted("^[[2JM-^[") + ")\n"},
                      HostileImage{"RemoteTitleAndAddress",
                                   "https://e.net/\x1b"
                                   "c",
                                   "T\r", true, false,
                                   "[Remote Image: " + green("T^M") + "] (" +
                                       muted("https://e.net/^[c") + ")\n"},
                      HostileImage{"InvalidDataUrlLabel", "data:image/png,x", "\x1b]52;c;aGk=\x07",
                                   true, false, "[Invalid data URL: ^[]52;c;aGk=^G]\n"},
                      HostileImage{"EmbeddedFailureLabel", "data:image/png;base64,Zm9v", "\x07",
                                   true, false, "[Image display failed: ^G]\n"},
                      HostileImage{"DrawnTitle", "data:image/png;base64,Zm9v",
                                   "\x1b"
                                   "c",
                                   true, true, std::string(FAKE_DRAWING) + green("^[c") + "\n"},
                      HostileImage{"LocalPathNotFound", "\x1b]0;T\x07.png", "", true, false,
                                   "[Image not found: ^[]0;T^G.png]\n"},
                      HostileImage{"LocalTitleNotFound", "x.png",
                                   "\xc2\x9b"
                                   "2J",
                                   true, false, "[Image not found: M-^[2J]\n"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(ImageRendering, LocalPathThatCannotBeShown) {
  FakeImageDisplay failing(false);
  const ImageContext context{failing, directory.path()};
  render_image("missing.png", "", true, context, budget, output);
  render_image("missing.png", "Logo", true, context, budget, output);
  // The data prefix is case-sensitive: in capitals it is a file name.
  render_image("DATA:image/png;base64,Zm9v", "", true, context, budget, output);
  EXPECT_EQ(output,
            "[Image not found: missing.png]\n[Image not found: Logo]\n"
            "[Image not found: DATA:image/png;base64,Zm9v]\n");
  // The capitalised URL is counted too, which shows that it went to the display as a path and not
  // through the data URL parser.
  EXPECT_EQ(failing.calls.size(), 3u);
}

}  // namespace
}  // namespace regscope
