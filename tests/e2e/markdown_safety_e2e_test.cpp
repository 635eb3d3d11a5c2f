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

}  // namespace
}  // namespace regscope
