// The libraries the program opens only when a road needs them: a machine
// without them still looks up over WHOIS exactly as before, and the road
// that needs one fails as a lookup does, saying why.

#include <cmark_version.h>
#include <unicode/uvernum.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/scenario.hpp"
#include "fixture/fixture_server.hpp"
#include "fixture/run_program.hpp"
#include "fixture/shared_fixtures.hpp"
#include "protocol/curl_library.hpp"

namespace regscope::test_support {
namespace {

// Names as the dynamic loader looks them up. The ICU and cmark entries take their version from the
// headers this test is compiled with: where U_ICU_VERSION_SHORT is "74", the first ICU entry reads
// libicuuc.so.74. A name that matches no real library would hide nothing, and the tests would then
// prove nothing.
const std::vector<std::string> OPENED_LATER = {
    CURL_SONAME,
    "libidn2.so.0",
    "libicuuc.so." U_ICU_VERSION_SHORT,
    "libicui18n.so." U_ICU_VERSION_SHORT,
    "libcmark.so." CMARK_VERSION_STRING,
    "libchafa.so.0",
    "libpng16.so.16",
};

// Sets only missing_libraries; the other run options keep their defaults.
RunOptions without(std::vector<std::string> libraries) {
  RunOptions options;
  options.missing_libraries = std::move(libraries);
  return options;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Asks the same question twice with equal arguments and environment, so the hidden libraries are
// the only difference between the two runs. Output, errors and status must all agree, which means
// that even a warning about a missing library fails the test.
TEST(OpenedLibraries, TheWhoisRoadNeedsNoneOfThem) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  const auto answer = read_shared_fixture("whois/ripe-inetnum.txt");
  ASSERT_TRUE(answer);
  FixtureServer server(standard_server(*answer));
  // The default road: colours and registry links.
  const std::vector<std::string> args = asking(server, {"--no-server-color", "193.0.0.1"});
  // The output is captured rather than shown on a terminal, so colour is forced to make it part of
  // the comparison.
  const std::map<std::string, std::string> env = {{"CLICOLOR_FORCE", "1"}};
  const ProgramRun with = run_binary(args, env);
  const ProgramRun bare = run_binary(args, env, without(OPENED_LATER));
  // This status skips the test with the run's own error text as the reason, so it is checked
  // before anything is expected of the run without libraries.
  if (bare.status == NO_PRIVATE_HOSTS_STATUS) GTEST_SKIP() << bare.err;
  EXPECT_EQ(with.status, 0) << with.err;
  EXPECT_EQ(bare.out, with.out);
  EXPECT_EQ(bare.err, with.err);
  EXPECT_EQ(bare.status, with.status);
}

TEST(OpenedLibraries, WithoutLibcurlTheRdapRoadFailsSayingWhy) {
  const ProgramRun run = run_binary({"--rdap", "example.dev"}, {}, without({CURL_SONAME}));
  if (run.status == NO_PRIVATE_HOSTS_STATUS) GTEST_SKIP() << run.err;
  EXPECT_EQ(run.out, "");
  // Only the beginning is fixed, since the loader's own wording follows the colon; the next check
  // asks merely that it names the library.
  EXPECT_TRUE(run.err.starts_with("Query failed: libcurl cannot be loaded: ")) << run.err;
  EXPECT_TRUE(contains(run.err, "libcurl.so.4")) << run.err;
  EXPECT_EQ(run.status, 1);
}

TEST(OpenedLibraries, WithoutLibcurlIanaHandsNothingOverAndTheLogSaysWhy) {
  // The empty "whois:" field names no server to go on to, which leaves RDAP as the next step for
  // this domain.
  FixtureServer iana(standard_server("% IANA WHOIS server\n\ndomain:       DEV\n\nwhois:\n\n"));
  const ProgramRun run =
      run_binary({"-v", "--no-color", "example.dev"}, {{"REGSCOPE_IANA_HOST", iana.endpoint()}},
                 without({CURL_SONAME}));
  if (run.status == NO_PRIVATE_HOSTS_STATUS) GTEST_SKIP() << run.err;
  EXPECT_TRUE(contains(run.out, "\nRDAP is not available: libcurl cannot be loaded: ")) << run.out;
  EXPECT_FALSE(contains(run.out, "Requesting: ")) << run.out;
}

TEST(OpenedLibraries, WithoutLibcurlATunnelThroughAProxyFailsSayingWhy) {
  FixtureServer server(standard_server("domain: EXAMPLE.TEST\n"));
  // Nothing listens at the proxy's port: the run must end before it tries.
  const ProgramRun run = run_binary(asking(server, {"--proxy", "socks5://127.0.0.1:1", "x"}), {},
                                    without({CURL_SONAME}));
  if (run.status == NO_PRIVATE_HOSTS_STATUS) GTEST_SKIP() << run.err;
  EXPECT_TRUE(run.err.starts_with(
      "Query failed: The proxy 127.0.0.1:1 cannot be used: libcurl cannot be loaded: "))
      << run.err;
  EXPECT_EQ(run.status, 1);
  // The program must not fall back to a direct connection when the proxy cannot be used: the
  // server has seen no request.
  EXPECT_TRUE(server.requests().empty());
}

TEST(OpenedLibraries, WithoutCmarkAMarkdownAnswerIsShownAsItCame) {
  const std::string markdown = "# Example\n\nSome *text*.\n";
  FixtureServer server(rendering_server("X-WHOIS-COLOR-SUPPORT: v1.1 markdown=true\r\n", markdown));
  // With -v the log lines land in the same output as the answer, so the checks below look for
  // pieces and for the ending instead of comparing the whole.
  const std::vector<std::string> args = asking(server, {"-v", "--no-color", "--markdown", "AS1"});
  const ProgramRun run = run_binary(args, {}, without({"libcmark.so." CMARK_VERSION_STRING}));
  if (run.status == NO_PRIVATE_HOSTS_STATUS) GTEST_SKIP() << run.err;
  EXPECT_TRUE(contains(run.out, "Markdown not rendered: libcmark cannot be loaded: ")) << run.out;
  EXPECT_TRUE(run.out.ends_with(markdown + "\n")) << run.out;
  EXPECT_FALSE(contains(run.out, "Rendering Markdown content")) << run.out;
  EXPECT_EQ(run.status, 0);
}

// A one-pixel PNG, red.
const std::string RED_PIXEL =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC";

TEST(OpenedLibraries, WithoutChafaOrLibpngAPictureIsNotDrawnAndTheAnswerIsShown) {
  const std::string markdown =
      "# Example\n\n![x](data:image/png;base64," + RED_PIXEL + " \"Red\")\n";
  FixtureServer server(
      rendering_server("X-WHOIS-COLOR-SUPPORT: v1.1 markdown=true images=png\r\n", markdown));
  const std::vector<std::string> args = asking(server, {"--markdown", "--images", "AS1"});
  const std::map<std::string, std::string> env = {{"TERM", "xterm-256color"}};
  // The control run, with every library present: it shows that this picture can be drawn under
  // these settings, so a failure below comes from the library taken away.
  const ProgramRun drawn = run_binary(args, env);
  // Half blocks: "\u2580" or "\u2584".
  EXPECT_TRUE(contains(drawn.out, "\xe2\x96\x80") || contains(drawn.out, "\xe2\x96\x84"))
      << drawn.out;
  // Hidden one at a time, because either one missing must be enough to stop the drawing.
  for (const char* library : {"libchafa.so.0", "libpng16.so.16"}) {
    const ProgramRun run = run_binary(args, env, without({library}));
    if (run.status == NO_PRIVATE_HOSTS_STATUS) GTEST_SKIP() << run.err;
    // The note carries the picture's title, "Red", not its alternative text, "x".
    EXPECT_TRUE(contains(run.out, "[Image display failed: Red]")) << library << "\n" << run.out;
    EXPECT_TRUE(contains(run.out, "Example")) << library;
    EXPECT_EQ(run.status, 0) << library << "\n" << run.err;
  }
}

TEST(OpenedLibraries, WithoutLibidn2ANameBeyondAsciiCannotBeConverted) {
  // The literal is split because a hex escape takes in every hex digit after it: unsplit, the "c"
  // of "cher" would be read as part of \xbc.
  const ProgramRun run = run_binary({"b\xc3\xbc"
                                     "cher.example"},
                                    {}, without({"libidn2.so.0"}));
  if (run.status == NO_PRIVATE_HOSTS_STATUS) GTEST_SKIP() << run.err;
  EXPECT_TRUE(contains(run.err, "to an ASCII domain name: libidn2 cannot be loaded: ")) << run.err;
  EXPECT_NE(run.status, 0);
}

}  // namespace
}  // namespace regscope::test_support
