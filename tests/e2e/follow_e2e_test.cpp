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
  // Only the first occurrence is replaced. The guard matters because std::string::replace throws
  // std::out_of_range at npos; with it, a referral line missing from the fixture is a recorded
  // failure and the text comes back unchanged.
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

const std::vector<std::string> PLAIN_OUTPUT = {"--no-color", "--no-hyperlinks"};

// Appends in order, so the query ends up in the middle: {"--follow", "x"} with PLAIN_OUTPUT
// becomes --follow x --no-color --no-hyperlinks. The tests thus rely on options being accepted
// after the query.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// `args` for a plain output, asking the role "custom"; the referral of its
// answer names the role "registry".
std::vector<std::string> asking_custom(std::vector<std::string> args) {
  return with(with(std::move(args), PLAIN_OUTPUT), {"-s", "${custom}", "-p", "${port}"});
}

// The server that the first one's referral names, with its own port: the
// referral's port must be the one asked.
Role referred(FixtureScript script) {
  // The last member, true, gives the role its own port, written ${registry_port} in the tables
  // below. Roles without it share ${port}, as the three in AFTER_FALLBACK do.
  return {"registry", std::move(script), true};
}

// The verbose log for the query x, up to where a referral is first mentioned; the cases append
// their own log lines and then the answers. It must stay above REFERRALS: strings at namespace
// scope are initialised in file order, and that table copies this one.
const std::string VERBOSE_START =
    "Query: x\nUsing Custom server: ${custom}:${port}\nConnecting to: ${custom}:${port}\n"
    "Final server used: ${custom}\n";

// Real referral answers, their referral rewritten to name the fixture
// registry.
TEST(Follow, RealReferralsToTheServerTheyName) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  // The real line names a host without a port; the rewritten one adds a port, because the fixture
  // registry has one of its own.
  const std::string arin_to_lacnic =
      rewritten(fixture("arin-net-lacnic.txt"), "whois://whois.lacnic.net",
                "whois://${registry}:${registry_port}");
  const std::string lacnic = fixture("lacnic-inetnum.txt");
  const std::string arin_to_rwhois =
      rewritten(fixture("arin-net-rwhois-referral.txt"), "rwhois://rwhois.shawcable.net:4321",
                "rwhois://${registry}:${registry_port}");
  const std::string rwhois = "network:Network-Name:SHAW-TEST\n";
  const std::string verisign =
      rewritten(fixture("verisign-com.txt"), "Registrar WHOIS Server: whois.markmonitor.com",
                "Registrar WHOIS Server: ${registry}:${registry_port}");
  const std::string registrar = "Domain Name: google.com\r\nRegistrar: MarkMonitor, Inc.\r\n";
  // The expected output is the first answer, a line break, the referral line, then the second
  // answer and another line break. PROBE is expected only at the first server, and only without
  // --no-server-color. In the third case CLICOLOR_FORCE=1 colours the referral line even though
  // asking_custom() adds --no-color. In the last, the registry's "unused" would appear in the
  // output if the hop were made without --follow.
  const Scenario cases[] = {
      {.name = "ARIN to LACNIC without probing the referred server",
       .roles = {{"custom", standard_server(arin_to_lacnic)}, referred(standard_server(lacnic))},
       .args = asking_custom({"--follow", "x"}),
       .wire = {{"custom", {PROBE, "x\r\n"}}, {"registry", {"x\r\n"}}},
       .out = arin_to_lacnic + "\n% Referred to ${registry}:${registry_port}\n" + lacnic + "\n"},
      {.name = "an RWhois referral on its port, with the verbose log",
       .roles = {{"custom", standard_server(arin_to_rwhois)}, referred(standard_server(rwhois))},
       .args = asking_custom({"-v", "--no-server-color", "--follow", "x"}),
       .wire = {{"custom", {"x\r\n"}}, {"registry", {"x\r\n"}}},
       .out = VERBOSE_START +
              "Following referral to: ${registry}:${registry_port}\nConnecting to: "
              "${registry}:${registry_port}\n" +
              arin_to_rwhois + "\n% Referred to ${registry}:${registry_port}\n" + rwhois + "\n"},
      {.name = "a thin registry to the registrar, the referral line in bright cyan",
       .roles = {{"custom", standard_server(verisign)}, referred(standard_server(registrar))},
       .args = asking_custom({"--follow", "--no-server-color", "google.com"}),
       .env = {{"CLICOLOR_FORCE", "1"}},
       .wire = {{"custom", {"google.com\r\n"}}, {"registry", {"google.com\r\n"}}},
       .out = verisign + "\n\x1b[96m% Referred to ${registry}:${registry_port}\x1b[0m\n" +
              registrar + "\n"},
      {.name = "without the switch nothing changes",
       .roles = {{"custom", standard_server(arin_to_lacnic)},
                 referred(standard_server("unused\n"))},
       .args = asking_custom({"x"}),
       .wire = {{"custom", {PROBE, "x\r\n"}}},
       .out = arin_to_lacnic + "\n"},
  };
  // The cases are built inside the test because they read files: a table at namespace scope, like
  // REFERRALS, is filled before main and so before the check for the shared fixtures.
  for (const auto& c : cases) run_scenario(c);
}

class FollowRun : public ::testing::TestWithParam<Scenario> {};

TEST_P(FollowRun, MatchesTheExpectedRun) {
  run_scenario(GetParam());
}

// Host and port are both those just asked. The single query in the expected wire shows that the
// match is found before a second connection is made.
const std::string SELF_REFERRAL =
    "NetRange: 192.0.2.0 - 192.0.2.255\nReferralServer: whois://${custom}:${port}\n";
// Together with BACK_TO_CUSTOM this makes a loop: custom names registry, registry names custom.
// The expected run prints both answers and asks each server once.
const std::string TO_REGISTRY = "ReferralServer: whois://${registry}:${registry_port}\n";
const std::string BACK_TO_CUSTOM = "ReferralServer: whois://${custom}:${port}\n";
// The host holds an ESC and a BEL. They are expected in caret form, ^[ and ^G, both in the log
// line and in the printed answer, so neither reaches the terminal raw.
const std::string UNSAFE_REFERRAL = "ReferralServer: whois://evil\x1b]0;pwned\x07.test\n";
const std::string TO_NOWHERE = "ReferralServer: whois://${nowhere}:${port}\n";

// Each case passes --no-server-color, so the wire holds the bare query without PROBE. The cases
// with -v are those whose outcome is told only in the log.
const Scenario REFERRALS[] = {
    {.name = "a self-referral is not followed",
     .roles = {{"custom", standard_server(SELF_REFERRAL)}},
     .args = asking_custom({"-v", "--no-server-color", "--follow", "x"}),
     .wire = {{"custom", {"x\r\n"}}},
     .out = VERBOSE_START + "Not following referral back to: ${custom}:${port}\n" + SELF_REFERRAL +
            "\n"},
    {.name = "a loop stops after one hop",
     .roles = {{"custom", standard_server(TO_REGISTRY)}, referred(standard_server(BACK_TO_CUSTOM))},
     .args = asking_custom({"--no-server-color", "--follow", "x"}),
     .wire = {{"custom", {"x\r\n"}}, {"registry", {"x\r\n"}}},
     .out = TO_REGISTRY + "\n% Referred to ${registry}:${registry_port}\n" + BACK_TO_CUSTOM + "\n"},
    {.name = "an unsafe host name is ignored",
     .roles = {{"custom", standard_server(UNSAFE_REFERRAL)}},
     .args = asking_custom({"-v", "--no-server-color", "--follow", "x"}),
     .wire = {{"custom", {"x\r\n"}}},
     .out = VERBOSE_START +
            "Ignoring referral to an unsafe server name: whois://evil^[]0;pwned^G.test\n"
            "ReferralServer: whois://evil^[]0;pwned^G.test\n\n"},
    {.name = "a failed referral keeps the first answer",
     .roles = {{"custom", standard_server(TO_NOWHERE)}, {"nowhere", std::nullopt}},
     .args = asking_custom({"--no-server-color", "--follow", "x"}),
     .wire = {{"custom", {"x\r\n"}}},
     .out = TO_NOWHERE + "\n",
     .err = "Referral to ${nowhere}:${port} failed: Cannot connect to WHOIS server: "
            "${nowhere}:${port}\n"},
};
INSTANTIATE_TEST_SUITE_P(Referrals, FollowRun, ::testing::ValuesIn(REFERRALS), scenario_name);

// Played in process, on a clock that the waits move.
class FollowRunOnTheClock : public ::testing::TestWithParam<Scenario> {};

TEST_P(FollowRunOnTheClock, MatchesTheExpectedRun) {
  run_scenario_on_the_clock(GetParam());
}

// A hundred bytes in ten seconds is one every 0.1 s, so the 2 s allowed for the whole answer run
// out after about twenty of them. The partial text is dropped: the output has neither the received
// bytes nor a referral line.
const Scenario SLOW_REFERRALS[] = {
    // Ten seconds of trickle, each byte well within the time-out of a receive.
    {.name = "a trickling referral fails at its bound and keeps the first answer",
     .roles = {{"custom", standard_server(TO_REGISTRY)},
               referred(FixtureScript{{std::string(100, 'x'), ReplyMode::Trickle}})},
     .args = asking_custom({"--no-server-color", "--follow", "--timeout", "2", "x"}),
     .wire = {{"custom", {"x\r\n"}}, {"registry", {"x\r\n"}}},
     .out = TO_REGISTRY + "\n",
     .err = "Referral to ${registry}:${registry_port} failed: Failed to read response from WHOIS "
            "server: "
            "${registry}:${registry_port} gave no complete answer within 2 s\n"},
};
INSTANTIATE_TEST_SUITE_P(Referrals, FollowRunOnTheClock, ::testing::ValuesIn(SLOW_REFERRALS),
                         scenario_name);

// Six ways to write the first server's address that are not its text: the
// numeric forms other than the dotted quad are refused as names, the others
// resolve to the address already asked. Nothing is asked twice.
TEST(Follow, NoOtherSpellingLeadsBackToTheFirstServer) {
  // Port 0 lets the system choose. The script starts out empty because each answer has to contain
  // that port, and set_script() supplies it case by case.
  FixtureServer server(FixtureScript{}, 0, "127.0.0.1");
  ASSERT_TRUE(server.listening());
  const std::string port = std::to_string(server.port());
  const std::string unsafe = "Ignoring referral to an unsafe server name: whois://";
  const std::string back = "Not following referral back to: ";
  struct Case {
    std::string host;  // as the referral writes it
    std::string log;
  };
  // The first four are other numeric notations: 127.1 leaves out the middle bytes, 2130706433 is
  // 127 x 2^24 + 1, and 0177 and 0x7f are 127 in octal and hexadecimal. The last two are
  // recognised by the address they lead to; the log writes the IPv6 form without its brackets.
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
    // The count runs over the life of the server, so it grows by one a case, from 1 to 6. An extra
    // connection in one case also fails the cases after it.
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
  // Tested before the output: on a host without IPv6 the connection never arrives and the referral
  // line would be missing.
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
  // The reason after " failed: " can vary with the host, so only the part before it is compared.
  // If the marker is absent, find gives npos, substr returns the whole text and the comparison
  // fails.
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
  // Both servers are set up with the same offer, but only the first is sent PROBE, which leaves
  // the second exchange a plain one.
  const std::string images = "X-WHOIS-COLOR-SUPPORT: v1.1 markdown=true images=png\r\n";
  const std::string picture =
      std::string("# Logo\n\n![](data:image/png;base64,") + TINY_PNG + " \"Logo\")\n";
  // This variable hides the function referred() for the rest of the test. It comes first because
  // the other server's answer contains its endpoint.
  FixtureServer referred(rendering_server(images, picture));
  const std::string first_answer = "# Net\n\nReferralServer: whois://" + referred.endpoint() + "\n";
  FixtureServer first(rendering_server(images, first_answer));

  const ProgramRun run =
      run_binary(asking(first, with({"--follow", "--markdown", "--images", "x"}, PLAIN_OUTPUT)),
                 {{"TERM", "dumb"}, {"TMPDIR", tmp.string()}});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string tail = "\n% Referred to " + referred.endpoint() + "\n" + picture + "\n";
  // Only the end is compared, since the first answer is rendered. The size has to be checked
  // first: the subtraction is unsigned and would wrap for a shorter output, and substr would then
  // throw.
  ASSERT_GE(run.out.size(), tail.size()) << run.out;
  EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);
  // U+2580 and U+2584 are the upper and lower half blocks, with which a picture can be drawn in
  // text cells.
  EXPECT_EQ(run.out.find("\u2580"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("\u2584"), std::string::npos) << run.out;
  EXPECT_EQ(
      first.requests(),
      (std::vector<std::string>{PROBE, "X-WHOIS-MARKDOWN: true\r\nX-WHOIS-IMAGES: png\r\nx\r\n"}));
  EXPECT_EQ(referred.requests(), std::vector<std::string>{"x\r\n"});
  EXPECT_TRUE(std::filesystem::is_empty(tmp));
  std::filesystem::remove_all(tmp);
}

// RADB's answer replaces the first server's empty result, which does not appear in the output, and
// it is RADB's referral that is followed. The first server comes from WHOIS_SERVER rather than -s.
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
// A second instantiation of one suite needs a prefix of its own; Referrals is already taken for
// FollowRun.
INSTANTIATE_TEST_SUITE_P(Fallback, FollowRun, ::testing::ValuesIn(AFTER_FALLBACK), scenario_name);

}  // namespace
}  // namespace regscope::test_support
