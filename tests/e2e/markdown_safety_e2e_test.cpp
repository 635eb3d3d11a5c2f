// Hostile Markdown answers through the whole program, against fixture
// servers: escape sequences spelled as character references, a
// decompression bomb in a picture, and nesting that would grow without end.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "e2e/scenario.hpp"
#include "markdown/base64.hpp"
#include "markdown/markdown_bounds.hpp"
#include "markdown/picture_budget.hpp"
#include "support/markdown_test_support.hpp"

namespace regscope {
namespace {

using test_support::FixtureServer;
using test_support::PROBE;
using test_support::ProgramRun;
using test_support::rendering_server;
using test_support::run_binary;
using test_support::Scenario;

const std::string MARKDOWN_SERVER = "X-WHOIS-COLOR-SUPPORT: v1.1 markdown=true\r\n";
const std::string IMAGES_SERVER = "X-WHOIS-COLOR-SUPPORT: v1.1 markdown=true images=png\r\n";

// Room for the program and an answer of a few MiB, not for a picture of
// 49 megapixels (147 MB decoded: less than the limit leaves no room for
// it, whatever the program takes) nor for parsing 2 MiB of Markdown.
constexpr uint64_t MEMORY_LIMIT_BYTES = uint64_t{128} << 20;

class HostileMarkdown : public ::testing::TestWithParam<Scenario> {};

TEST_P(HostileMarkdown, MatchesTheExpectedRun) {
  test_support::run_scenario(GetParam());
}

const Scenario CASES[] = {
    {.name = "character references are neutralised after the parser",
     .roles = {{"custom",
                rendering_server(MARKDOWN_SERVER,
                                 "# &#27;]0;TITLE&#7;\n\n"
                                 "[x](&#27;]52;c;aGk=&#7; \"&#155;2J\") &#27;[2J `\x1b[2J`\n")}},
     .args = {"--markdown", "-s", "${custom}", "-p", "${port}", "AS1"},
     .env = {{"CLICOLOR_FORCE", "1"}},
     .wire = {{"custom", {PROBE, "X-WHOIS-MARKDOWN: true\r\nAS1\r\n"}}},
     .out = "\n\x1b[1;97m^[]0;TITLE^G\x1b[0m\n"
            "\x1b[4;94mM-^[2J\x1b[0m (\x1b[90m^[]52;c;aGk=^G\x1b[0m)x ^[[2J "
            "\x1b[40;97m^[[2J\x1b[0m\n\n"},
    {.name = "a colour torn by a link leaves no reset",
     .roles = {{"custom", rendering_server(MARKDOWN_SERVER, "x\x1b[31m](c)\n")}},
     .args = {"--markdown", "-s", "${custom}", "-p", "${port}", "AS1"},
     .wire = {{"custom", {PROBE, "X-WHOIS-MARKDOWN: true\r\nAS1\r\n"}}},
     .out = "x^[c31m\n\n"},
    {.name = "image placeholders quote their texts neutralised",
     .roles = {{"custom",
                rendering_server(MARKDOWN_SERVER, "![&#27;P&#7;](&#27;[2J \"&#27;]0;T&#7;\")\n")}},
     .args = {"--markdown", "-s", "${custom}", "-p", "${port}", "AS1"},
     .wire = {{"custom", {PROBE, "X-WHOIS-MARKDOWN: true\r\nAS1\r\n"}}},
     .out = "[Image: ^[]0;T^G] (^[[2J)\n^[P^G\n\n"},
    {.name = "spoofing characters are named, as written and as references",
     .roles = {{"custom", rendering_server(MARKDOWN_SERVER,
                                           "# a\u202eb &#x2067;c\n\n"
                                           "[d&#x202D;](e&#8232;f) `g\u2069` "
                                           "\u0915\u094d\u200d\u0937&#x200C;\n")}},
     .args = {"--markdown", "-s", "${custom}", "-p", "${port}", "AS1"},
     .wire = {{"custom", {PROBE, "X-WHOIS-MARKDOWN: true\r\nAS1\r\n"}}},
     .out = "\na<U+202E>b <U+2067>c\ne<U+2028>fd<U+202D> g<U+2069> "
            "\u0915\u094d\u200d\u0937\u200c\n\n"},
};
INSTANTIATE_TEST_SUITE_P(Cases, HostileMarkdown, ::testing::ValuesIn(CASES),
                         test_support::scenario_name);

std::string base64(const std::vector<uint8_t>& bytes) {
  static constexpr char ALPHABET[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const uint32_t chunk = uint32_t{bytes[i]} << 16 |
                           (i + 1 < bytes.size() ? uint32_t{bytes[i + 1]} << 8 : 0) |
                           (i + 2 < bytes.size() ? uint32_t{bytes[i + 2]} : 0);
    for (size_t k = 0; k < 4; ++k) {
      out += k <= (bytes.size() - i) ? ALPHABET[(chunk >> (18 - 6 * k)) & 63] : '=';
    }
  }
  return out;
}

// One pixel declared, 64 MiB of image data behind it: refused like any
// undecodable picture, and no picture file is left.
TEST(HostileMarkdownPictures, DecompressionBombIsRefused) {
  const std::vector<uint8_t> bomb = test_support::png_bomb(size_t{64} << 20);
  ASSERT_EQ(decode_base64(base64(bomb)).value(), bomb);
  test_support::PrivateDirectory tmp;
  FixtureServer server(rendering_server(
      IMAGES_SERVER, "![x](data:image/png;base64," + base64(bomb) + " \"Bomb\")\n"));
  ASSERT_TRUE(server.listening());
  const ProgramRun run = run_binary({"--markdown", "--images", "-s", server.address(), "-p",
                                     std::to_string(server.port()), "AS1"},
                                    {{"TERM", "dumb"}, {"TMPDIR", tmp.path()}});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "[Image display failed: Bomb]\nx\n\n");
  EXPECT_TRUE(tmp.entries().empty());
}

size_t occurrences(const std::string& text, std::string_view piece) {
  size_t count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++count;
  }
  return count;
}

void put_le(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The 112-byte header of a 24-bit BMP that declares width x height pixels,
// and not one pixel behind it.
std::vector<uint8_t> bmp_header(uint32_t width, uint32_t height) {
  std::vector<uint8_t> bmp = {'B', 'M'};
  put_le(bmp, 112 + width * height * 3, 4);  // the size it claims
  put_le(bmp, 0, 4);
  put_le(bmp, 112, 4);  // where the pixels would start
  put_le(bmp, 40, 4);   // BITMAPINFOHEADER
  put_le(bmp, width, 4);
  put_le(bmp, height, 4);
  put_le(bmp, 1, 2);   // planes
  put_le(bmp, 24, 2);  // bits per pixel
  bmp.resize(112, 0);
  return bmp;
}

std::string embedded(const std::vector<uint8_t>& picture, const char* subtype) {
  return std::string("![](data:image/") + subtype + ";base64," + base64(picture) + ")\n\n";
}

struct PictureRun {
  ProgramRun run;
  std::vector<std::string> left_behind;  // in TMPDIR
};

PictureRun run_with_pictures(const std::string& answer, const std::string& term,
                             uint64_t address_space_bytes = 0) {
  test_support::PrivateDirectory tmp;
  FixtureServer server(rendering_server(IMAGES_SERVER, answer));
  if (!server.listening()) return {};
  test_support::RunOptions options;
  options.address_space_bytes = address_space_bytes;
  PictureRun result;
  result.run = run_binary({"--markdown", "--images", "-s", server.address(), "-p",
                           std::to_string(server.port()), "AS1"},
                          {{"TERM", term}, {"TMPDIR", tmp.path()}}, options);
  result.left_behind = tmp.entries();
  return result;
}

// 300 one-pixel PNGs for a Kitty terminal: ten are drawn, each one cell in
// size, and the rest leave notes; before, every picture was blown up to
// 480 x 480 pixels and the answer wrote hundreds of megabytes.
TEST(HostileMarkdownPictures, ManyPicturesAreBoundedPerAnswer) {
  const auto pixel = test_support::handmade_png(1, 1, std::string("\0\x10\x20\x30", 4));
  std::string answer;
  for (int i = 0; i < 300; ++i) answer += embedded(pixel, "png");
  const PictureRun result = run_with_pictures(answer, "xterm-kitty");
  EXPECT_EQ(result.run.status, 0) << result.run.err;
  // Each picture opens with one "a=T" (transmit and show) sequence.
  EXPECT_EQ(occurrences(result.run.out, "\x1b_Ga=T,"), MAX_PICTURES_PER_ANSWER);
  EXPECT_EQ(occurrences(result.run.out, "[Image not shown: embedded image (too many pictures)]\n"),
            300 - MAX_PICTURES_PER_ANSWER);
  EXPECT_LT(result.run.out.size(), size_t{64} << 10);
  EXPECT_TRUE(result.left_behind.empty());
}

// Forty BMP headers of 112 bytes, each declaring 7000 x 7000 pixels: none
// is decoded, for none holds its rows, and only ten are looked at.
TEST(HostileMarkdownPictures, BmpHeadersThatDeclareHugePicturesAreRefused) {
  std::string answer;
  for (int i = 0; i < 40; ++i) answer += embedded(bmp_header(7000, 7000), "bmp");
  ASSERT_LT(answer.size(), 8u << 10);
  const PictureRun result = run_with_pictures(answer, "dumb");
  EXPECT_EQ(result.run.status, 0) << result.run.err;
  EXPECT_EQ(occurrences(result.run.out, "[Image display failed: embedded image]\n"),
            MAX_PICTURES_PER_ANSWER);
  EXPECT_EQ(occurrences(result.run.out, "(too many pictures)"), 40 - MAX_PICTURES_PER_ANSWER);
  EXPECT_TRUE(result.left_behind.empty());
}

// Under an address-space limit that leaves no room to decode the picture,
// the program neither aborts nor leaves its file behind; the rest of the
// answer is rendered.
TEST(HostileMarkdownPictures, PictureBeyondAMemoryLimitIsAnError) {
  if (test_support::UNDER_ADDRESS_SANITIZER) {
    GTEST_SKIP() << "AddressSanitizer needs more address space";
  }
  // 49 megapixels of one colour: 147 MB decoded, a few hundred kilobytes
  // compressed.
  constexpr uint32_t SIDE = 7000;
  std::string row(1 + 3 * SIDE, '\x40');
  row[0] = '\0';
  std::string raw;
  raw.reserve(row.size() * SIDE);
  for (uint32_t y = 0; y < SIDE; ++y) raw += row;
  const auto picture = test_support::handmade_png(SIDE, SIDE, raw);
  raw = {};
  ASSERT_LT(picture.size(), size_t{700} << 10);
  const std::string answer =
      "# Before\n\n![big](data:image/png;base64," + base64(picture) + " \"Big\")\n\nAfter\n";
  const PictureRun result = run_with_pictures(answer, "dumb", MEMORY_LIMIT_BYTES);
  EXPECT_EQ(result.run.status, 0) << result.run.err;
  EXPECT_EQ(result.run.out, "\nBefore\n[Image display failed: Big]\nbig\nAfter\n\n");
  EXPECT_TRUE(result.left_behind.empty());
}

// 40 KB of "- ": twenty thousand nested lists, indented no deeper than 32
// levels.
TEST(HostileMarkdownNesting, DeepListsIndentNoFurtherThanThirtyTwoLevels) {
  constexpr size_t LEVELS = 20000;
  std::string answer;
  for (size_t level = 0; level < LEVELS; ++level) answer += "- ";
  answer += "x\n";
  FixtureServer server(rendering_server(MARKDOWN_SERVER, answer));
  ASSERT_TRUE(server.listening());
  const ProgramRun run = run_binary(
      {"--markdown", "-s", server.address(), "-p", std::to_string(server.port()), "AS1"});
  EXPECT_EQ(run.status, 0) << run.err;
  std::string expected;
  for (size_t level = 1; level <= LEVELS; ++level) {
    expected += '\n';
    expected.append(2 * (std::min<size_t>(level, 32) - 1), ' ');
    expected += "• ";
  }
  expected += "x";
  for (size_t level = 0; level < LEVELS; ++level) expected += "\n\n";
  expected += "\n";
  EXPECT_TRUE(run.out == expected)
      << "got " << run.out.size() << " bytes, expected " << expected.size();
}

// Over the size bound a Markdown answer is not parsed: it is printed as a
// plain answer is, with what a terminal would obey neutralised.
TEST(HostileMarkdownSize, AnswerOverTheBoundGoesTheOrdinaryRoad) {
  std::string answer = "# Title\n\n";
  while (answer.size() <= MAX_MARKDOWN_BYTES) answer += "- **item** \x1b[2J `code` [l](u)\n";
  std::string expected = answer;
  for (size_t at = expected.find('\x1b'); at != std::string::npos; at = expected.find('\x1b', at)) {
    expected.replace(at, 1, "^[");
  }
  FixtureServer server(rendering_server(MARKDOWN_SERVER, answer));
  ASSERT_TRUE(server.listening());
  // Also under a memory limit that a parse of it would pass (cmark aborts
  // the process when an allocation fails).
  for (const uint64_t limit : {uint64_t{0}, MEMORY_LIMIT_BYTES}) {
    if (limit != 0 && test_support::UNDER_ADDRESS_SANITIZER) continue;
    test_support::RunOptions options;
    options.address_space_bytes = limit;
    const ProgramRun run = run_binary(
        {"--markdown", "-s", server.address(), "-p", std::to_string(server.port()), "AS1"}, {},
        options);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out == expected + "\n") << run.out.substr(0, 200);
    EXPECT_EQ(run.err, "");
  }
}

}  // namespace
}  // namespace regscope
