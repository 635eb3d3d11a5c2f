// Answers as registries really send them, through the whole program: other
// character sets, and standard output that cannot take the answer.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

#include "e2e/scenario.hpp"
#include "fixture/fixture_server.hpp"
#include "fixture/run_program.hpp"
#include "fixture/shared_fixtures.hpp"

namespace regscope::test_support {
namespace {

// `bytes` with each single byte of `letters` replaced by its UTF-8 form.
std::string with_letters(std::string bytes, const std::map<char, std::string>& letters) {
  std::string out;
  for (const char byte : bytes) {
    const auto letter = letters.find(byte);
    // One byte may become several: in "viestint\xe4" the last byte turns into \xc3\xa4, while
    // bytes without an entry are copied as they are.
    out += letter == letters.end() ? std::string(1, byte) : letter->second;
  }
  return out;
}

struct RealAnswer {
  const char* file;
  std::map<char, std::string> letters;  // the file's only non-ASCII bytes
  const char* charset;
  const char* host;  // the server's name, when its character set is not the default
};

// The Turkish entry tells the two character sets apart: 0xfd is a dotless i (U+0131, \xc4\xb1) in
// windows-1254 but a y with acute in windows-1252, so decoding with the default would print other
// letters.
const RealAnswer REAL_ANSWERS[] = {
    {"fi-latin1.txt", {{'\xe4', "\xc3\xa4"}}, "windows-1252", nullptr},
    {"registro-br-latin1.txt", {{'\xfa', "\xc3\xba"}}, "windows-1252", nullptr},
    {"tr-win1254.txt",
     {{'\xde', "\xc5\x9e"}, {'\xfd', "\xc4\xb1"}, {'\xfe', "\xc5\x9f"}},
     "windows-1254",
     "whois.nic.tr"},
};

TEST(SingleByteAnswers, PrintWithTheirRealLetters) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  for (const auto& answer : REAL_ANSWERS) {
    SCOPED_TRACE(answer.file);
    const auto bytes = read_shared_fixture(std::string("whois/") + answer.file);
    ASSERT_TRUE(bytes);
    FixtureServer server(standard_server(*bytes));
    ASSERT_TRUE(server.listening());
    RunOptions options;
    std::string host = server.address();
    // The program must see the registry's real name, as the character set depends on it, yet
    // connect to the fixture. The name is therefore mapped to the fixture's address for this run.
    if (answer.host) {
      host = answer.host;
      options.hosts[host] = server.address();
    }
    const std::string port = std::to_string(server.port());
    const std::vector<std::string> args = {
        "-v", "--no-server-color", "--no-color", "--no-hyperlinks", "-s", host, "-p", port, "x"};
    const ProgramRun run = run_binary(args, {}, options);
    // GTEST_SKIP leaves the whole test, not just this round. The entry that needs a mapped host
    // stands last, so the others have been checked by then.
    if (run.status == NO_PRIVATE_HOSTS_STATUS) GTEST_SKIP() << run.err;
    const std::string endpoint = host + ":" + port;
    // The whole output is compared, so the decoding note must come exactly once and between the
    // connection and the final server. The last line end is added after the answer's own text.
    EXPECT_EQ(run.out, "Query: x\nUsing Custom server: " + endpoint +
                           "\nConnecting to: " + endpoint + "\nAnswer was not UTF-8, decoded as " +
                           answer.charset + "\nFinal server used: " + host + "\n" +
                           with_letters(*bytes, answer.letters) + "\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    // A single request shows that with --no-server-color no capability probe goes out before the
    // query.
    EXPECT_EQ(server.requests(), std::vector<std::string>{"x\r\n"});
  }
}

TEST(SingleByteAnswers, ReadableWordsThroughTheDefaultStages) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  struct Case {
    const char* file;
    const char* words;
  };
  // The second text is split after \xba because a hex escape takes in every hex digit that
  // follows, and the "c" of "cleo" is one.
  const Case cases[] = {
      {"fi-latin1.txt", "Liikenne- ja viestint\xc3\xa4virasto Traficom"},
      {"registro-br-latin1.txt",
       "N\xc3\xba"
       "cleo de Inf. e Coord. do Ponto BR - NIC.BR"},
  };
  for (const auto& c : cases) {
    const auto bytes = read_shared_fixture(std::string("whois/") + c.file);
    ASSERT_TRUE(bytes);
    FixtureServer server(standard_server(*bytes));
    // CLICOLOR_FORCE turns colours on although the output is captured. Escape sequences may then
    // stand around the words, so the test searches for them instead of comparing the whole output.
    const ProgramRun run = run_binary(asking(server, {"x"}), {{"CLICOLOR_FORCE", "1"}});
    EXPECT_NE(run.out.find(c.words), std::string::npos) << c.file << "\n" << run.out;
    EXPECT_EQ(run.status, 0) << c.file;
  }
}

TEST(SingleByteAnswers, DecodedControlsAreNeutralisedLikeAnyOther) {
  // 0x81 is no letter in Windows-1252: it decodes to the C1 control U+0081.
  FixtureServer server(standard_server("name: Jos\xe9\x81\x1b]0;x\x07\n"));
  const ProgramRun run =
      run_binary(asking(server, {"--no-server-color", "--no-color", "--no-hyperlinks", "x"}));
  // Controls print in caret notation: ESC as ^[, BEL as ^G, and U+0081 as M-^A, since it is 0x80 +
  // 0x01. Raw, the bytes from ESC to BEL would set a terminal's title. The letter 0xe9 becomes
  // \xc3\xa9 and line ends stay.
  EXPECT_EQ(run.out, "name: Jos\xc3\xa9M-^A^[]0;x^G\n\n");
  EXPECT_EQ(run.status, 0);
}

TEST(SingleByteAnswers, Utf8AnswersAreUntouched) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  const auto bytes = read_shared_fixture("whois/kr-utf8.txt");
  ASSERT_TRUE(bytes);
  FixtureServer server(standard_server(*bytes));
  const ProgramRun run =
      run_binary(asking(server, {"--no-server-color", "--no-color", "--no-hyperlinks", "x"}));
  // Byte for byte the same: text that is valid UTF-8 must not pass through the single-byte
  // decoding, which would turn each multi-byte letter into several.
  EXPECT_EQ(run.out, *bytes + "\n");
  EXPECT_EQ(run.status, 0);
}

class Answers : public ::testing::TestWithParam<Scenario> {};

TEST_P(Answers, MatchesTheExpectedRun) {
  run_scenario(GetParam());
}

// Must stay above FALLBACK, whose initialiser copies it: objects at namespace scope in one file
// are initialised in the order they are defined.
const std::string ROUTE = "route: 192.0.2.0/24\norigin: AS64496\n";

// The first server comes from WHOIS_SERVER and not from -s, because a server named on the command
// line rules RADB out and the second request would never be sent. The answer holds only comment
// lines, one with a Latin-1 byte, so it is decoded and still judged empty. RADB's route then takes
// its place, and nothing of the first answer is printed.
const Scenario FALLBACK[] = {
    {.name = "a Latin-1 answer without data still falls back to RADB",
     .roles = {{"custom", standard_server("% Aucune entr\xe9"
                                          "e\n% No entries found\n")},
               {"radb", standard_server(ROUTE)}},
     .args = {"-v", "-p", "${port}", "--no-server-color", "192.0.2.0/24"},
     .env = {{"WHOIS_SERVER", "${custom}"}},
     .wire = {{"custom", {"192.0.2.0/24\r\n"}}, {"radb", {"192.0.2.0/24\r\n"}}},
     .out = "Query: 192.0.2.0/24\n"
            "Using Custom server: ${custom}:${port}\n"
            "Connecting to: ${custom}:${port}\n"
            "Answer was not UTF-8, decoded as windows-1252\n"
            "Empty result from RIR servers, trying RADB fallback...\n"
            "Querying RADB at: ${radb}:${port}\n"
            "Using RADB server: ${radb}:${port}\n"
            "Connecting to: ${radb}:${port}\n"
            "Final server used: ${radb}\n" +
            ROUTE},
};
INSTANTIATE_TEST_SUITE_P(SingleByte, Answers, ::testing::ValuesIn(FALLBACK), scenario_name);

TEST(ProbeLimits, ATricklingProbeAnswerCountsAsNoCapabilities) {
  FixtureScript script = standard_server("domain: EXAMPLE.TEST\n");
  // The line itself is a well-formed capability answer, so only its slow arrival can make it count
  // as none. The query must still follow as a plain request, and the colouring falls to the
  // client.
  script.probe = FixtureReply{"X-WHOIS-COLOR-SUPPORT: v1.1 markdown=true\r\n", ReplyMode::Trickle};
  // In process: the probe's two seconds pass on a clock that its wait moves.
  run_scenario_on_the_clock({.name = "a trickling probe answer",
                             .roles = {{"custom", script}},
                             .args = {"-v", "--markdown", "-s", "${custom}", "-p", "${port}", "x"},
                             .wire = {{"custom", {PROBE, "x\r\n"}}},
                             .out = "Query: x\nProbing color capabilities for: ${custom}:${port}"
                                    "\nNo capability response, assuming standard WHOIS\n"
                                    "Final server used: ${custom}"
                                    "\nServer coloring not available, using client-side coloring\n"
                                    "domain: EXAMPLE.TEST\n"});
}

TEST(ProbeLimits, AFloodOfCapabilitiesCountsAsNone) {
  std::string flood = "X-WHOIS-COLOR-SUPPORT: v1.1 markdown=true\r\n";
  // Pads a well-formed capability line with spaces to 65,537 bytes, one more than 64 KiB, so its
  // size is the only reason to disregard it.
  flood.resize(64 * 1024 + 1, ' ');
  FixtureServer server(rendering_server(flood, "domain: EXAMPLE.TEST\n"));
  const ProgramRun run = run_binary(asking(server, {"--markdown", "x"}));
  EXPECT_EQ(run.out, "domain: EXAMPLE.TEST\n");
  EXPECT_EQ(run.status, 0);
  // The probe did go out; the query after it is the plain one, without any rendering asked for.
  EXPECT_EQ(server.requests(), (std::vector<std::string>{PROBE, "x\r\n"}));
}

TEST(OutputFailures, AFullDeviceIsAFailure) {
  FixtureServer server(standard_server("domain: EXAMPLE.TEST\n"));
  RunOptions options;
  options.output = StandardOutput::Full;
  const ProgramRun run = run_binary(asking(server, {"x"}), {}, options);
  // The lookup itself succeeds, so the status of 1 comes from the output alone. The message ends
  // in the system's own text for ENOSPC.
  EXPECT_EQ(run.err, "Failed to write output: No space left on device\n");
  EXPECT_EQ(run.status, 1);
}

TEST(OutputFailures, AReaderThatLeftEndsTheRunQuietly) {
  // A long answer, so the run is still writing when the reader leaves.
  std::string answer;
  // At least 1,048,576 bytes, far more than a pipe usually buffers (64 KiB on Linux), so the
  // program cannot finish writing before the reader is gone.
  for (int i = 0; answer.size() < (1u << 20); ++i)
    answer += "remarks: line " + std::to_string(i) + "\n";
  FixtureServer server(standard_server(answer));
  // The reader is either gone from the start or leaves after one line; the same server answers
  // both runs.
  for (const StandardOutput output : {StandardOutput::ClosedPipe, StandardOutput::FirstLineOnly}) {
    RunOptions options;
    options.output = output;
    const ProgramRun run =
        run_binary(asking(server, {"--no-color", "--no-hyperlinks", "x"}), {}, options);
    EXPECT_EQ(run.out, output == StandardOutput::FirstLineOnly ? "remarks: line 0\n" : "");
    // Unlike a full device, a reader that left is given no message, but the status still says that
    // the output was not written whole.
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 1);
  }
}

// Help is printed without any lookup, so this covers a failed write where no server is involved,
// with the same message and status as for an answer.
TEST(OutputFailures, HelpToAFullDevice) {
  RunOptions options;
  options.output = StandardOutput::Full;
  const ProgramRun run = run_binary({"--help"}, {}, options);
  EXPECT_EQ(run.err, "Failed to write output: No space left on device\n");
  EXPECT_EQ(run.status, 1);
}

// The whole text but its lines `first` to `last` (from 1), each line with
// its own line end.
std::string without_lines(const std::string& text, size_t first, size_t last) {
  std::string kept;
  size_t line = 1;
  for (size_t start = 0; start < text.size(); ++line) {
    const size_t newline = text.find('\n', start);
    // A last line without a line end runs to the end of the text, which also ends the loop.
    const size_t end = newline == std::string::npos ? text.size() : newline + 1;
    if (line < first || line > last) kept.append(text, start, end - start);
    start = end;
  }
  return kept;
}

TEST(HideLegal, ARegistryAnswerWithoutItsTermsAndEveryFieldKept) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  const auto answer = read_shared_fixture("whois/verisign-com.txt");
  ASSERT_TRUE(answer);
  FixtureServer server(standard_server(*answer));
  // The short and the long spelling must give the same output.
  for (const char* option : {"-H", "--hide-legal"}) {
    const ProgramRun run = run_binary(asking(
        server, {option, "--no-server-color", "--no-color", "--no-hyperlinks", "google.com"}));
    // The status-code line, the NOTICE and the TERMS OF USE, with their
    // blank lines; the last update line and what follows the terms stay.
    EXPECT_EQ(run.out, without_lines(*answer, 26, 58) + "\n") << option;
    EXPECT_EQ(run.status, 0);
  }
  // Through the default stages the fields are rebuilt, the notices gone.
  const ProgramRun run = run_binary(asking(server, {"-H", "-v", "google.com"}));
  // The count agrees with the lines taken out above: 26 to 58 are 58 - 26 + 1 = 33 lines, blank
  // ones included.
  EXPECT_NE(run.out.find("Legal notices hidden: 3 notices, 33 lines\n"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Registrar URL: http://www.markmonitor.com"), std::string::npos);
  EXPECT_NE(run.out.find(">>> Last update of whois database: 2017-07-31T23:59:53Z <<<"),
            std::string::npos);
  EXPECT_EQ(run.out.find("TERMS OF USE"), std::string::npos);
  EXPECT_EQ(run.out.find("NOTICE:"), std::string::npos);
}

TEST(HideLegal, JsonKeepsTheWholeAnswer) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  const auto answer = read_shared_fixture("whois/ripe-inetnum.txt");
  ASSERT_TRUE(answer);
  FixtureServer server(standard_server(*answer));
  const ProgramRun run = run_binary(asking(server, {"-H", "--json", "151.99.187.181"}));
  // With exceptions turned off, broken JSON gives a discarded value instead of throwing, so the
  // next check can fail with the program's output shown.
  const auto doc = nlohmann::json::parse(run.out, nullptr, false);
  ASSERT_FALSE(doc.is_discarded()) << run.out;
  // The text equals the answer as the server sent it, notices included, although -H is given:
  // hiding applies to the printed form, not to the JSON.
  EXPECT_EQ(doc["answers"][0]["text"], *answer);
  EXPECT_EQ(run.status, 0);
}

// A server that colours its answer: the notices go, their colours stay in
// their order, so the lines that stay look as they did.
TEST(HideLegal, AServerColouredAnswer) {
  FixtureServer server(rendering_server(
      "X-WHOIS-COLOR-SUPPORT: v1.1 schemes=dark\n",
      "\x1b[90m% This is the RIPE Database query service.\n% The objects are in RPSL format.\n"
      "\x1b[0m\n\x1b[1;36minetnum:\x1b[0m 192.0.2.0 - 192.0.2.255\n"));
  const ProgramRun run = run_binary(asking(server, {"-H", "192.0.2.1"}));
  // Both comment lines and the blank line are gone, but the grey switched on in the first and the
  // reset at the start of the blank one remain, in that order, ahead of the inetnum line. Dropping
  // only the reset would leave the grey switched on.
  EXPECT_EQ(run.out, "\x1b[90m\x1b[0m\x1b[1;36minetnum:\x1b[0m 192.0.2.0 - 192.0.2.255\n\n");
  EXPECT_EQ(run.status, 0);
}

// The registrar's answer that --follow adds loses its notices too.
TEST(HideLegal, TheReferredAnswerToo) {
  // Started before the registry, whose answer must contain this server's endpoint, port included,
  // for the referral to lead here.
  FixtureServer registrar(
      standard_server("Domain Name: EXAMPLE.COM\nRegistrar: Example Registrar\n\n"
                      "TERMS OF USE: The data contained in this registrar's Whois database\nis for "
                      "information.\n"));
  FixtureServer registry(
      standard_server("Domain Name: EXAMPLE.COM\nRegistrar WHOIS Server: " + registrar.endpoint() +
                      "\n\nNOTICE: The expiration date displayed in this "
                      "record is the date\nthe registrar's sponsorship.\n"));
  const ProgramRun run =
      run_binary(asking(registry, {"-H", "--follow", "--no-server-color", "--no-color",
                                   "--no-hyperlinks", "example.com"}));
  // Each notice goes with its second line, which has no heading of its own. The three line ends
  // after each answer are that of its last field, the blank line that stood before the notice, and
  // the one added after an answer.
  EXPECT_EQ(run.out, "Domain Name: EXAMPLE.COM\nRegistrar WHOIS Server: " + registrar.endpoint() +
                         "\n\n\n% Referred to " + registrar.endpoint() +
                         "\nDomain Name: EXAMPLE.COM\nRegistrar: Example Registrar\n\n\n");
  EXPECT_EQ(run.status, 0);
}

}  // namespace
}  // namespace regscope::test_support
