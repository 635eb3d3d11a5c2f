// --follow through the whole program: real referral answers whose referral
// hosts are rewritten to fixture servers, the exact bytes each server
// receives and the exact output.

#include <gtest/gtest.h>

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
