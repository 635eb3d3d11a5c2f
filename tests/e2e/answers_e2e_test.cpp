// Answers as registries really send them, through the whole program: other
// character sets, and standard output that cannot take the answer.

#include <gtest/gtest.h>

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
    // A byte without an entry is copied as it is, so ASCII text passes through. The result may be
    // longer than the input: the one byte E4 becomes the two bytes C3 A4.
    out += letter == letters.end() ? std::string(1, byte) : letter->second;
  }
  return out;
}

// One stored answer with what is needed to predict its printed form. The expected text is built
// from the file's own bytes, so no decoded copy has to be kept in step with it.
struct RealAnswer {
  const char* file;
  std::map<char, std::string> letters;  // the file's only non-ASCII bytes
  // The name as the verbose log must print it, not a setting handed to the program.
  const char* charset;
  // Null means the program is given the fixture's address directly.
  const char* host;  // the server's name, when its character set is not the default
};

// The Turkish row needs its host name because the bytes alone do not give the character set away:
// FD is a dotless i in windows-1254 but an accented y in windows-1252, and both decode without an
// error. The program has to know whom it asked.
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
    // The test stops here if the file cannot be read, since the next line dereferences the result.
    ASSERT_TRUE(bytes);
    FixtureServer server(standard_server(*bytes));
    ASSERT_TRUE(server.listening());
    RunOptions options;
    std::string host = server.address();
    if (answer.host) {
      host = answer.host;
      // The program is told the registry's name while its connection ends at the fixture. The
      // endpoint in the expected log therefore holds the name, not the address.
      options.hosts[host] = server.address();
    }
    const std::string port = std::to_string(server.port());
    const std::vector<std::string> args = {
        "-v", "--no-server-color", "--no-color", "--no-hyperlinks", "-s", host, "-p", port, "x"};
    const ProgramRun run = run_binary(args, {}, options);
    // A skip leaves the whole test, not just this turn of the loop. The row that sets a host entry
    // stands last, so the others have been checked by then.
    if (run.status == NO_PRIVATE_HOSTS_STATUS) GTEST_SKIP() << run.err;
    const std::string endpoint = host + ":" + port;
    // The log lines come before the answer, and one more newline follows the answer's own last
    // byte.
    EXPECT_EQ(run.out, "Query: x\nUsing Custom server: " + endpoint +
                           "\nConnecting to: " + endpoint + "\nAnswer was not UTF-8, decoded as " +
                           answer.charset + "\nFinal server used: " + host + "\n" +
                           with_letters(*bytes, answer.letters) + "\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    // With server colours switched off there is no probe, so the query with its CRLF is the one
    // request.
    EXPECT_EQ(server.requests(), std::vector<std::string>{"x\r\n"});
  }
}

TEST(SingleByteAnswers, ReadableWordsThroughTheDefaultStages) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  struct Case {
    const char* file;
    const char* words;
  };
  // The second literal is split after the escape because a hexadecimal escape takes every hex
  // digit that follows: the "c" of "cleo" would otherwise become part of it.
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
    // Colours are forced although the output is no terminal, so escape sequences may surround the
    // words. That is why the test searches for them instead of comparing the whole output.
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
  // Decoding comes first, then the controls are made visible: E9 becomes the letter C3 A9, 81
  // becomes M-^A, the escape byte ^[ and the bell ^G.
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
  // The bytes must come back unchanged: taking this answer for a single-byte character set would
  // turn each multi-byte letter into several wrong ones.
  EXPECT_EQ(run.out, *bytes + "\n");
  EXPECT_EQ(run.status, 0);
}

class Answers : public ::testing::TestWithParam<Scenario> {};

TEST_P(Answers, MatchesTheExpectedRun) {
  run_scenario(GetParam());
}

// Defined ahead of the table that appends it: objects at namespace scope in one file are
// initialised from top to bottom.
const std::string ROUTE = "route: 192.0.2.0/24\norigin: AS64496\n";

// The first server is named through WHOIS_SERVER because one given with -s would rule out the
// fallback. Its answer has to be decoded and still be seen as holding no data; it is then dropped,
// so the expected output ends with RADB's route alone. Both servers are asked on the same ${port}.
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
  // The reply would announce Markdown if it were accepted. The log and the bare query sent
  // afterwards show that it was given up because it came too slowly.
  script.probe = FixtureReply{"X-WHOIS-COLOR-SUPPORT: v1.1 markdown=true\r\n", ReplyMode::Trickle};
  FixtureServer server(script);
  const std::string endpoint = server.endpoint();
  const ProgramRun run = run_binary(asking(server, {"-v", "--markdown", "x"}));
  EXPECT_EQ(run.out, "Query: x\nProbing color capabilities for: " + endpoint +
                         "\nNo capability response, assuming standard WHOIS\n"
                         "Final server used: " +
                         server.address() +
                         "\nServer coloring not available, using client-side coloring\n"
                         "domain: EXAMPLE.TEST\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(server.requests(), (std::vector<std::string>{PROBE, "x\r\n"}));
}

TEST(ProbeLimits, AFloodOfCapabilitiesCountsAsNone) {
  std::string flood = "X-WHOIS-COLOR-SUPPORT: v1.1 markdown=true\r\n";
  // The padding makes 65537 bytes, one more than 64 KiB, and leaves the valid capability line at
  // the front. Only the size can be the reason to ignore it.
  flood.resize(64 * 1024 + 1, ' ');
  FixtureServer server(rendering_server(flood, "domain: EXAMPLE.TEST\n"));
  const ProgramRun run = run_binary(asking(server, {"--markdown", "x"}));
  EXPECT_EQ(run.out, "domain: EXAMPLE.TEST\n");
  EXPECT_EQ(run.status, 0);
  // After the probe the query goes out without any Markdown header, although --markdown was given.
  EXPECT_EQ(server.requests(), (std::vector<std::string>{PROBE, "x\r\n"}));
}

TEST(OutputFailures, AFullDeviceIsAFailure) {
  FixtureServer server(standard_server("domain: EXAMPLE.TEST\n"));
  RunOptions options;
  options.output = StandardOutput::Full;
  const ProgramRun run = run_binary(asking(server, {"x"}), {}, options);
  // The end of the message is the system's text for ENOSPC, the error that a write to a full
  // device reports.
  EXPECT_EQ(run.err, "Failed to write output: No space left on device\n");
  EXPECT_EQ(run.status, 1);
}

TEST(OutputFailures, AReaderThatLeftEndsTheRunQuietly) {
  // A long answer, so the run is still writing when the reader leaves.
  std::string answer;
  // The loop ends at 1 MiB or just above, far more than a pipe usually buffers. A short answer
  // could fit in the buffer whole, and the run would finish without noticing that nobody reads.
  for (int i = 0; answer.size() < (1u << 20); ++i)
    answer += "remarks: line " + std::to_string(i) + "\n";
  FixtureServer server(standard_server(answer));
  for (const StandardOutput output : {StandardOutput::ClosedPipe, StandardOutput::FirstLineOnly}) {
    RunOptions options;
    options.output = output;
    const ProgramRun run =
        run_binary(asking(server, {"--no-color", "--no-hyperlinks", "x"}), {}, options);
    // The reader that takes one line must get it intact; the pipe closed from the start yields
    // nothing.
    EXPECT_EQ(run.out, output == StandardOutput::FirstLineOnly ? "remarks: line 0\n" : "");
    EXPECT_EQ(run.err, "");
    // A reader that left is still a failure for the exit status. Unlike the full device it leaves
    // no message on standard error.
    EXPECT_EQ(run.status, 1);
  }
}

TEST(OutputFailures, HelpToAFullDevice) {
  RunOptions options;
  options.output = StandardOutput::Full;
  // No server takes part: the help text goes through the same check of its output as an answer.
  const ProgramRun run = run_binary({"--help"}, {}, options);
  EXPECT_EQ(run.err, "Failed to write output: No space left on device\n");
  EXPECT_EQ(run.status, 1);
}

}  // namespace
}  // namespace regscope::test_support
