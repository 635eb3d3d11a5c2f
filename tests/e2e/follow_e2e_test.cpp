// --follow through the whole program: real referral answers whose referral
// hosts are rewritten to fixture servers, the exact bytes each server
// receives and the exact output.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/scenario.hpp"
#include "fixture/fixture_server.hpp"
#include "fixture/run_program.hpp"
#include "fixture/shared_fixtures.hpp"

namespace regscope::test_support {
namespace {

std::string fixture(const std::string& file) {
  auto bytes = read_shared_fixture("whois/" + file);
  EXPECT_TRUE(bytes) << file;
  return bytes.value_or("");
}

// `text` with its one occurrence of `from` replaced by `to`.
std::string rewritten(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

const std::vector<std::string> PLAIN_OUTPUT = {"--no-color", "--no-hyperlinks"};

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(Follow, ArinToLacnicWithoutProbingTheReferredServer) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  const std::string second_answer = fixture("lacnic-inetnum.txt");
  FixtureServer lacnic(standard_server(second_answer));
  const std::string first_answer = rewritten(
      fixture("arin-net-lacnic.txt"), "whois://whois.lacnic.net", "whois://" + lacnic.endpoint());
  FixtureServer arin(standard_server(first_answer));

  const ProgramRun run = run_binary(asking(arin, with({"--follow", "x"}, PLAIN_OUTPUT)));
  EXPECT_EQ(run.out,
            first_answer + "\n% Referred to " + lacnic.endpoint() + "\n" + second_answer + "\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(arin.requests(), (std::vector<std::string>{PROBE, "x\r\n"}));
  EXPECT_EQ(lacnic.requests(), std::vector<std::string>{"x\r\n"});
}

TEST(Follow, RwhoisReferralOnItsPortWithTheVerboseLog) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  const std::string second_answer = "network:Network-Name:SHAW-TEST\n";
  FixtureServer rwhois(standard_server(second_answer));
  const std::string first_answer =
      rewritten(fixture("arin-net-rwhois-referral.txt"), "rwhois://rwhois.shawcable.net:4321",
                "rwhois://" + rwhois.endpoint());
  FixtureServer arin(standard_server(first_answer));

  const ProgramRun run =
      run_binary(asking(arin, with({"-v", "--no-server-color", "--follow", "x"}, PLAIN_OUTPUT)));
  EXPECT_EQ(run.out, "Query: x\nUsing Custom server: " + arin.endpoint() + "\nConnecting to: " +
                         arin.endpoint() + "\nFinal server used: " + arin.address() +
                         "\nFollowing referral to: " + rwhois.endpoint() +
                         "\nConnecting to: " + rwhois.endpoint() + "\n" + first_answer +
                         "\n% Referred to " + rwhois.endpoint() + "\n" + second_answer + "\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(arin.requests(), std::vector<std::string>{"x\r\n"});
  EXPECT_EQ(rwhois.requests(), std::vector<std::string>{"x\r\n"});
}

TEST(Follow, ThinRegistryToTheRegistrarInBrightCyan) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  const std::string second_answer = "Domain Name: google.com\r\nRegistrar: MarkMonitor, Inc.\r\n";
  FixtureServer registrar(standard_server(second_answer));
  const std::string first_answer =
      rewritten(fixture("verisign-com.txt"), "Registrar WHOIS Server: whois.markmonitor.com",
                "Registrar WHOIS Server: " + registrar.endpoint());
  FixtureServer verisign(standard_server(first_answer));

  const ProgramRun run = run_binary(
      asking(verisign, with({"--follow", "--no-server-color", "google.com"}, PLAIN_OUTPUT)),
      {{"CLICOLOR_FORCE", "1"}});
  EXPECT_EQ(run.out, first_answer + "\n\x1b[96m% Referred to " + registrar.endpoint() +
                         "\x1b[0m\n" + second_answer + "\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(verisign.requests(), std::vector<std::string>{"google.com\r\n"});
  EXPECT_EQ(registrar.requests(), std::vector<std::string>{"google.com\r\n"});
}

TEST(Follow, WithoutTheSwitchNothingChanges) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  FixtureServer lacnic(standard_server("unused\n"));
  const std::string first_answer = rewritten(
      fixture("arin-net-lacnic.txt"), "whois://whois.lacnic.net", "whois://" + lacnic.endpoint());
  FixtureServer arin(standard_server(first_answer));

  const ProgramRun run = run_binary(asking(arin, with({"x"}, PLAIN_OUTPUT)));
  EXPECT_EQ(run.out, first_answer + "\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(arin.connections(), 2);
  EXPECT_EQ(lacnic.connections(), 0);
}

TEST(Follow, ASelfReferralIsNotFollowed) {
  FixtureServer server(FixtureScript{});
  const std::string answer =
      "NetRange: 192.0.2.0 - 192.0.2.255\nReferralServer: whois://" + server.endpoint() + "\n";
  server.set_script(standard_server(answer));

  const ProgramRun run =
      run_binary(asking(server, with({"-v", "--no-server-color", "--follow", "x"}, PLAIN_OUTPUT)));
  EXPECT_EQ(run.out, "Query: x\nUsing Custom server: " + server.endpoint() + "\nConnecting to: " +
                         server.endpoint() + "\nFinal server used: " + server.address() +
                         "\nNot following referral back to: " + server.endpoint() + "\n" + answer +
                         "\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(server.requests(), std::vector<std::string>{"x\r\n"});
}

TEST(Follow, ALoopStopsAfterOneHop) {
  FixtureServer first(FixtureScript{});
  FixtureServer second(FixtureScript{});
  const std::string first_answer = "ReferralServer: whois://" + second.endpoint() + "\n";
  const std::string second_answer = "ReferralServer: whois://" + first.endpoint() + "\n";
  first.set_script(standard_server(first_answer));
  second.set_script(standard_server(second_answer));

  const ProgramRun run =
      run_binary(asking(first, with({"--no-server-color", "--follow", "x"}, PLAIN_OUTPUT)));
  EXPECT_EQ(run.out,
            first_answer + "\n% Referred to " + second.endpoint() + "\n" + second_answer + "\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(first.requests(), std::vector<std::string>{"x\r\n"});
  EXPECT_EQ(second.requests(), std::vector<std::string>{"x\r\n"});
}

TEST(Follow, AnUnsafeHostNameIsIgnored) {
  const std::string answer = "ReferralServer: whois://evil\x1b]0;pwned\x07.test\n";
  FixtureServer server(standard_server(answer));

  const ProgramRun run =
      run_binary(asking(server, with({"-v", "--no-server-color", "--follow", "x"}, PLAIN_OUTPUT)));
  EXPECT_EQ(run.out,
            "Query: x\nUsing Custom server: " + server.endpoint() + "\nConnecting to: " +
                server.endpoint() + "\nFinal server used: " + server.address() +
                "\nIgnoring referral to an unsafe server name: whois://evil^[]0;pwned^G.test\n"
                "ReferralServer: whois://evil^[]0;pwned^G.test\n\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(server.requests(), std::vector<std::string>{"x\r\n"});
}

TEST(Follow, AFailedReferralKeepsTheFirstAnswer) {
  const std::string nowhere = refusing_address() + ":43";
  const std::string answer = "ReferralServer: whois://" + nowhere + "\n";
  FixtureServer server(standard_server(answer));

  const ProgramRun run =
      run_binary(asking(server, with({"--no-server-color", "--follow", "x"}, PLAIN_OUTPUT)));
  EXPECT_EQ(run.out, answer + "\n");
  EXPECT_EQ(run.err, "Referral to " + nowhere +
                         " failed: Cannot connect to WHOIS server: " + nowhere + "\n");
  EXPECT_EQ(run.status, 0);
}

// Six ways to write the first server's address that are not its text: the
// numeric forms other than the dotted quad are refused as names, the others
// resolve to the address already asked. Nothing is asked twice.
TEST(Follow, NoOtherSpellingLeadsBackToTheFirstServer) {
  FixtureServer server(FixtureScript{}, 0, "127.0.0.1");
  ASSERT_TRUE(server.listening());
  const std::string port = std::to_string(server.port());
  const std::string unsafe = "Ignoring referral to an unsafe server name: whois://";
  const std::string back = "Not following referral back to: ";
  struct Case {
    std::string host;  // as the referral writes it
    std::string log;
  };
  const Case cases[] = {
      {"127.1", unsafe + "127.1:" + port},
      {"2130706433", unsafe + "2130706433:" + port},
      {"0177.0.0.01", unsafe + "0177.0.0.01:" + port},
      {"0x7f.0.0.1", unsafe + "0x7f.0.0.1:" + port},
      {"localhost", back + "localhost:" + port},
      {"[::ffff:127.0.0.1]", back + "::ffff:127.0.0.1:" + port},
  };
  int connections = 0;
  for (const auto& c : cases) {
    const std::string answer =
        "NetRange: 192.0.2.0 - 192.0.2.255\nReferralServer: whois://" + c.host + ":" + port + "\n";
    server.set_script(standard_server(answer));
    const ProgramRun run = run_binary(
        asking(server, with({"-v", "--no-server-color", "--follow", "x"}, PLAIN_OUTPUT)));
    EXPECT_EQ(run.out, "Query: x\nUsing Custom server: " + server.endpoint() +
                           "\nConnecting to: " + server.endpoint() +
                           "\nFinal server used: 127.0.0.1\n" + c.log + "\n" + answer + "\n")
        << c.host;
    EXPECT_EQ(run.err, "") << c.host;
    EXPECT_EQ(run.status, 0) << c.host;
    EXPECT_EQ(server.connections(), ++connections) << c.host;
  }
}

// The same server on another port is another server.
TEST(Follow, TheSameAddressOnAnotherPortIsFollowed) {
  FixtureServer second(standard_server("inetnum: 192.0.2.0 - 192.0.2.255\n"), 0, "127.0.0.1");
  ASSERT_TRUE(second.listening());
  const std::string answer =
      "ReferralServer: whois://localhost:" + std::to_string(second.port()) + "\n";
  FixtureServer first(standard_server(answer));
  const ProgramRun run =
      run_binary(asking(first, with({"--no-server-color", "--follow", "x"}, PLAIN_OUTPUT)));
  EXPECT_EQ(run.out, answer + "\n% Referred to localhost:" + std::to_string(second.port()) +
                         "\ninetnum: 192.0.2.0 - 192.0.2.255\n\n");
  EXPECT_EQ(second.requests(), std::vector<std::string>{"x\r\n"});
}

// The referral line writes an IPv6 literal as a reader expects an address
// with a port.
TEST(Follow, TheReferralLineBracketsAnIpv6Literal) {
  FixtureServer second(standard_server("inetnum: 192.0.2.0 - 192.0.2.255\n"));
  ASSERT_TRUE(second.listening());
  const std::string mapped = "[::ffff:" + second.address() + "]:" + std::to_string(second.port());
  const std::string answer = "ReferralServer: whois://" + mapped + "\n";
  FixtureServer first(standard_server(answer));
  const ProgramRun run =
      run_binary(asking(first, with({"--no-server-color", "--follow", "x"}, PLAIN_OUTPUT)));
  if (second.connections() == 0) GTEST_SKIP() << "no IPv6 here: " << run.err;
  EXPECT_EQ(run.out,
            answer + "\n% Referred to " + mapped + "\ninetnum: 192.0.2.0 - 192.0.2.255\n\n");
  EXPECT_EQ(run.err, "");
}

TEST(Follow, AFailedReferralToAnIpv6LiteralIsBracketed) {
  const std::string answer = "ReferralServer: whois://[::1]:1\n";
  FixtureServer server(standard_server(answer));
  const ProgramRun run =
      run_binary(asking(server, with({"--no-server-color", "--follow", "x"}, PLAIN_OUTPUT)));
  EXPECT_EQ(run.out, answer + "\n");
  EXPECT_EQ(run.err.substr(0, run.err.find(" failed: ")), "Referral to [::1]:1");
  EXPECT_EQ(run.status, 0);
}

// A 4 x 4 PNG, red on top, blue below.
constexpr const char* TINY_PNG =
    "iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAFElEQVR4nGP4z8AARwwoHDQuggMAnqMP8dxMDd4AAAAA"
    "SUVORK5CYII=";

// The referral is a plain query: its server was offered no Markdown and no
// pictures, so what it sends is shown as text, never drawn.
TEST(Follow, AReferredAnswerIsNotRenderedAsTheFirstServerNegotiated) {
  const std::filesystem::path tmp =
      std::filesystem::temp_directory_path() / ("regscope-follow-" + std::to_string(getpid()));
  std::filesystem::create_directories(tmp);
  const std::string images = "X-WHOIS-COLOR-SUPPORT: v1.1 markdown=true images=png\r\n";
  const std::string picture =
      std::string("# Logo\n\n![](data:image/png;base64,") + TINY_PNG + " \"Logo\")\n";
  FixtureServer referred(rendering_server(images, picture));
  const std::string first_answer = "# Net\n\nReferralServer: whois://" + referred.endpoint() + "\n";
  FixtureServer first(rendering_server(images, first_answer));

  const ProgramRun run =
      run_binary(asking(first, with({"--follow", "--markdown", "--images", "x"}, PLAIN_OUTPUT)),
                 {{"TERM", "dumb"}, {"TMPDIR", tmp.string()}});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string tail = "\n% Referred to " + referred.endpoint() + "\n" + picture + "\n";
  ASSERT_GE(run.out.size(), tail.size()) << run.out;
  EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);
  EXPECT_EQ(run.out.find("\u2580"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("\u2584"), std::string::npos) << run.out;
  EXPECT_EQ(
      first.requests(),
      (std::vector<std::string>{PROBE, "X-WHOIS-MARKDOWN: true\r\nX-WHOIS-IMAGES: png\r\nx\r\n"}));
  EXPECT_EQ(referred.requests(), std::vector<std::string>{"x\r\n"});
  EXPECT_TRUE(std::filesystem::is_empty(tmp));
  std::filesystem::remove_all(tmp);
}

TEST(Follow, ATricklingReferralFailsAtItsBoundAndKeepsTheFirstAnswer) {
  // Ten seconds of trickle, each byte well within the time-out of a receive.
  FixtureServer referred(FixtureScript{{std::string(100, 'x'), ReplyMode::Trickle}});
  const std::string answer = "ReferralServer: whois://" + referred.endpoint() + "\n";
  FixtureServer server(standard_server(answer));

  const ProgramRun run = run_binary(
      asking(server, with({"--no-server-color", "--follow", "--timeout", "2", "x"}, PLAIN_OUTPUT)));
  EXPECT_EQ(run.out, answer + "\n");
  EXPECT_EQ(run.err, "Referral to " + referred.endpoint() +
                         " failed: Failed to read response from WHOIS server: " +
                         referred.endpoint() + " gave no complete answer within 2 s\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(referred.requests(), std::vector<std::string>{"x\r\n"});
}

class FollowRun : public ::testing::TestWithParam<Scenario> {};

TEST_P(FollowRun, MatchesTheExpectedRun) {
  run_scenario(GetParam());
}

const Scenario AFTER_FALLBACK[] = {
    {.name = "the referral of RADB's answer, after the fallback",
     .roles = {{"custom", standard_server("% No entries found\n")},
               {"radb", standard_server(
                            "route: 192.0.2.0/24\nReferralServer: whois://${registry}:${port}\n")},
               {"registry", standard_server("inetnum: 192.0.2.0 - 192.0.2.255\n")}},
     .args = {"-p", "${port}", "--no-server-color", "--no-color", "--follow", "192.0.2.0/24"},
     .env = {{"WHOIS_SERVER", "${custom}"}},
     .wire = {{"custom", {"192.0.2.0/24\r\n"}},
              {"radb", {"192.0.2.0/24\r\n"}},
              {"registry", {"192.0.2.0/24\r\n"}}},
     .out = "route: 192.0.2.0/24\nReferralServer: whois://${registry}:${port}\n\n"
            "% Referred to ${registry}:${port}\n"
            "inetnum: 192.0.2.0 - 192.0.2.255\n\n"},
};
INSTANTIATE_TEST_SUITE_P(Fallback, FollowRun, ::testing::ValuesIn(AFTER_FALLBACK), scenario_name);

}  // namespace
}  // namespace regscope::test_support
