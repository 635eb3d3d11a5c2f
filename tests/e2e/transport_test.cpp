// The transport against fixture servers, in process.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "fixture/black_hole.hpp"
#include "fixture/fixture_server.hpp"
#include "fixture/run_in_process.hpp"
#include "fixture/run_program.hpp"
#include "fixture/shared_fixtures.hpp"
#include "protocol/capabilities.hpp"
#include "protocol/negotiated_query.hpp"
#include "protocol/tcp_stream.hpp"
#include "protocol/whois_query.hpp"
#include "support/fake_whois_network.hpp"
#include "support/test_clock.hpp"

namespace regscope::test_support {
namespace {

// The fixture server as the transport's callers name it.
WhoisServer whois_server(const FixtureServer& server) {
  return WhoisServer::custom(server.address(), server.port());
}
// A black hole is named the same way as a live server, so a test can swap one for the other
// without changing the call.
WhoisServer whois_server(const BlackHole& black_hole) {
  return WhoisServer::custom(black_hole.address(), black_hole.port());
}

// A deadline that no test here reaches.
LookupDeadline ample() {
  // It runs on the real clock; tests that measure a time-out build their deadline on a FrozenClock
  // instead.
  return LookupDeadline::after(std::chrono::seconds(60));
}

// For literal addresses that resolve to exactly one entry. A failed lookup records a failure and
// returns an empty address; EXPECT is used because ASSERT cannot return from a function that
// yields a value.
SocketAddress socket_address(const std::string& host, uint16_t port) {
  auto addresses = resolve(host, port);
  EXPECT_TRUE(addresses.ok() && addresses.value().size() == 1) << host;
  return addresses.ok() ? addresses.value().front() : SocketAddress{};
}

// Asks the system for the peer instead of trusting what was requested, which shows which of
// several attempts won. It reads an IPv4 address, converts the port from network byte order, and
// gives the host:port form that endpoint() is compared with.
std::string peer_endpoint(const TcpStream& stream) {
  sockaddr_in peer{};
  socklen_t length = sizeof peer;
  getpeername(stream.fd(), reinterpret_cast<sockaddr*>(&peer), &length);
  char text[INET_ADDRSTRLEN];
  inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
  return std::string(text) + ":" + std::to_string(ntohs(peer.sin_port));
}

// A full round trip, proving that the connection carries data and was not merely opened. Reading
// goes on to the end of the stream, so the server has to close its side; a failed read is recorded
// and gives an empty string.
std::string read_answer(TcpStream& stream) {
  EXPECT_TRUE(stream.write_all("q\r\n").ok());
  auto answer = stream.read_to_end();
  EXPECT_TRUE(answer.ok()) << answer.error().cause;
  return answer.ok() ? answer.value() : "";
}

// The refusing address comes first in the list, so reaching "second" means that the refusal was
// passed over and did not end the whole attempt.
TEST(ConnectAddresses, FirstRefusingAddressIsSkipped) {
  FixtureServer server(standard_server("second\n"));
  ASSERT_TRUE(server.listening());
  auto stream = connect_addresses(
      {socket_address(refusing_address(), 43), socket_address(server.address(), server.port())});
  ASSERT_TRUE(stream.ok()) << stream.error().message;
  EXPECT_EQ(read_answer(stream.value()), "second\n");
}

// Two refusals leave a single plain message without an address; it is query_whois that names the
// server, as RefusedSaysByWhichAddress shows.
TEST(ConnectAddresses, OnlyTheLastErrorSurvives) {
  auto stream = connect_addresses(
      {socket_address(refusing_address(), 43), socket_address(refusing_address(), 43)});
  ASSERT_FALSE(stream.ok());
  EXPECT_EQ(stream.error().message, "Connection refused");
}

// A black hole sends no refusal that could trigger the move to the next address, so the second
// attempt has to start while the first is still pending. The peer check confirms that the live
// server won.
TEST(ConnectAddresses, ABlackHoleDoesNotHoldUpTheNextAddress) {
  BlackHole black_hole;
  FixtureServer server(standard_server("live\n"));
  ASSERT_TRUE(server.listening());
  auto stream = connect_addresses({socket_address(black_hole.address(), black_hole.port()),
                                   socket_address(server.address(), server.port())});
  ASSERT_TRUE(stream.ok()) << stream.error().message;
  EXPECT_EQ(peer_endpoint(stream.value()), server.endpoint());
  EXPECT_EQ(read_answer(stream.value()), "live\n");
}

TEST(ConnectAddresses, AnEarlierAttemptKeepsRunning) {
  // The first address lets its connection in only after the second attempt
  // has started: the first attempt, still running, wins.
  BlackHole late;
  // This one stays closed throughout, so a connection can come from the first address alone.
  BlackHole never;
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    late.open();
  });
  auto stream = connect_addresses(
      {socket_address(late.address(), late.port()), socket_address(never.address(), never.port())});
  // Joined before the first ASSERT: a failing ASSERT returns from the test, and destroying a
  // thread that is still joinable ends the whole program.
  opener.join();
  ASSERT_TRUE(stream.ok()) << stream.error().message;
  EXPECT_EQ(peer_endpoint(stream.value()), late.endpoint());
}

TEST(ConnectAddresses, OnlyBlackHolesTimeOutAfterTenSeconds) {
  // Real sockets that never connect, on a clock that moves when they are
  // waited for: the second attempt starts after its delay, and both are
  // given up at the host's ten seconds, not before.
  FrozenClock clock;
  BlackHole first;
  BlackHole second;
  const SteadyTime started = clock.now();
  auto stream = connect_addresses({socket_address(first.address(), first.port()),
                                   socket_address(second.address(), second.port())},
                                  LookupDeadline::after(HOST_CONNECT_BUDGET, clock));
  ASSERT_FALSE(stream.ok());
  // The whole error is compared, so the cause has to state the ten seconds and the kind has to be
  // TimedOut rather than Refused.
  EXPECT_EQ(stream.error(),
            (Error{"Connection timed out", "no answer within 10 s", ErrorKind::TimedOut}));
  // Exact equality is possible because the frozen clock moves by what was waited and not by how
  // long the test takes to run.
  EXPECT_EQ(clock.now() - started, HOST_CONNECT_BUDGET);
}

TEST(QueryWhois, ReturnsTheAnswerByteForByte) {
  // Mixes a CRLF with a last line that has no line end: neither may be normalized or completed.
  // The query, in contrast, gains its CRLF on the way out.
  FixtureServer server(standard_server("a: b\r\nlast line without end"));
  std::ostringstream log_text;
  auto answer = query_whois(direct_transport(), whois_server(server), "Q",
                            VerboseLog(true, log_text), ample());
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(answer.value().response, "a: b\r\nlast line without end");
  EXPECT_EQ(server.requests(), std::vector<std::string>{"Q\r\n"});
  EXPECT_EQ(log_text.str(), "Connecting to: " + server.endpoint() + "\n");
}

// What "the same server" means to a referral: the address connected to,
// as the system reports it.
TEST(QueryWhois, TheReplyNamesTheAddressItCameFrom) {
  FixtureServer server(standard_server("a: b\n"));
  auto answer = query_whois(direct_transport(), whois_server(server), "Q", VerboseLog(), ample());
  ASSERT_TRUE(answer.ok());
  // One server was asked, so the list holds one entry, whose address is compared with the resolved
  // one rather than with text.
  ASSERT_EQ(answer.value().asked.size(), 1u);
  EXPECT_TRUE(same_endpoint(answer.value().asked.front().address,
                            socket_address(server.address(), server.port())));
  EXPECT_EQ(answer.value().server, whois_server(server));

  // The same IPv4 server reached through its IPv4-mapped IPv6 form. The peer must still count as
  // the same endpoint, or a referral back to it in the other notation would look like a new
  // server.
  auto stream = direct_transport().connect("::ffff:" + server.address(), server.port(), ample(),
                                           VerboseLog());
  if (!stream.ok()) GTEST_SKIP() << "no IPv6 here: " << stream.error().message;
  EXPECT_TRUE(
      same_endpoint(stream.value().peer(), socket_address(server.address(), server.port())));
}

// The failure is split in three: the message names the server asked, the cause names the address
// that refused, and the kind lets callers branch without reading text. The connecting line is
// logged even though the connection fails.
TEST(QueryWhois, RefusedSaysByWhichAddress) {
  const std::string address = refusing_address();
  std::ostringstream log_text;
  auto answer = query_whois(direct_transport(), WhoisServer::custom(address, 43), "Q",
                            VerboseLog(true, log_text), ample());
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error().message, "Cannot connect to WHOIS server: " + address + ":43");
  EXPECT_EQ(answer.error().cause, "connection refused by " + address + ":43");
  EXPECT_EQ(answer.error().kind, ErrorKind::Refused);
  EXPECT_EQ(log_text.str(), "Connecting to: " + address + ":43\n");
}

TEST(QueryWhois, LinesThatAreNotUtf8AreDecodedAndLogged) {
  // The lone 0xE9 before the CR is not valid UTF-8, so that line is decoded and its letter becomes
  // C3 A9. The second line is valid already and must stay as it is: decoding the whole answer at
  // once would turn its C3 A9 into two letters. The log mentions the decoding once.
  FixtureServer server(standard_server("name: Jos\xe9\r\nnote: caf\xc3\xa9 \xe2\x82\xac\n"));
  std::ostringstream log_text;
  auto answer = query_whois(direct_transport(), whois_server(server), "Q",
                            VerboseLog(true, log_text), ample());
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(answer.value().response, "name: Jos\xc3\xa9\r\nnote: caf\xc3\xa9 \xe2\x82\xac\n");
  EXPECT_EQ(log_text.str(), "Connecting to: " + server.endpoint() +
                                "\nAnswer was not UTF-8, decoded as windows-1252\n");
}

TEST(QueryWhois, RealSingleByteAnswersKeepTheirLetters) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  struct Case {
    const char* file;
    const char* words;
  };
  // The files hold single bytes and the expected words are UTF-8, so 0xE4 becomes C3 A4. The
  // Brazilian literal is split after \xba because the "c" of "cleo" is a hex digit and would
  // otherwise be read as part of the escape.
  const Case cases[] = {
      {"fi-latin1.txt", "name...............: Liikenne- ja viestint\xc3\xa4virasto Traficom\r\n"},
      {"registro-br-latin1.txt",
       "owner:       N\xc3\xba"
       "cleo de Inf. e Coord. do Ponto BR - NIC.BR\n"},
  };
  for (const auto& c : cases) {
    const auto bytes = read_shared_fixture(std::string("whois/") + c.file);
    ASSERT_TRUE(bytes);
    FixtureServer server(standard_server(*bytes));
    auto answer = query_whois(direct_transport(), whois_server(server), "Q", VerboseLog(), ample());
    ASSERT_TRUE(answer.ok()) << c.file;
    EXPECT_NE(answer.value().response.find(c.words), std::string::npos) << c.file;
  }
}

// The host passed in selects the code page. Windows-1254 and windows-1252 differ in a few letters,
// such as 0xFE, which is ş in the first and þ in the second, so a wrong choice would garble
// "Bilişim" without any error.
TEST(AnswerText, TheTurkishRegistryIsReadAsWindows1254) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  const auto bytes = read_shared_fixture("whois/tr-win1254.txt");
  ASSERT_TRUE(bytes);
  std::ostringstream log_text;
  auto text = answer_text(*bytes, "whois.nic.tr", VerboseLog(true, log_text));
  ASSERT_TRUE(text.ok());
  EXPECT_NE(text.value().find("Organization Name\t: Beril Teknoloji Bili\xc5\x9fim "
                              "Yay\xc4\xb1nc\xc4\xb1l\xc4\xb1k Ticaret A.\xc5\x9e.\n"),
            std::string::npos);
  EXPECT_EQ(log_text.str(), "Answer was not UTF-8, decoded as windows-1254\n");
}

// Uses the Turkish host on purpose: valid UTF-8 takes precedence over the host's code page. The
// escape sequence, the CRLF and the blank line at the end also pass through unchanged, and no
// decoding is logged.
TEST(AnswerText, Utf8IsKeptAsItCame) {
  std::ostringstream log_text;
  const std::string bytes = "a\r\n\xc3\xa9\x1b[31m\n\n";
  auto text = answer_text(bytes, "whois.nic.tr", VerboseLog(true, log_text));
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(text.value(), bytes);
  EXPECT_EQ(log_text.str(), "");
}

// Compared with the file as a whole, so a piece lost, repeated or altered between receives fails
// the test.
TEST(QueryWhois, LargeRealAnswerArrivesWhole) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  const auto bytes = read_shared_fixture("whois/radb-routes-multisource.txt");
  ASSERT_TRUE(bytes);
  FixtureServer server(standard_server(*bytes));
  auto answer =
      query_whois(direct_transport(), whois_server(server), "AS32934", VerboseLog(), ample());
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(answer.value().response, *bytes);
}

// The answer is 1001 bytes against a limit of 1000, one byte over. The result is an error of kind
// InvalidAnswer, not a shortened answer.
TEST(Exchange, AnswersOverTheLimitAreRefused) {
  // The limit is a gibibyte; the same code with a smaller one is cheaper to run.
  FixtureServer server(standard_server(std::string(1001, 'x')));
  auto stream = direct_transport().connect(server.address(), server.port(), ample(), VerboseLog());
  ASSERT_TRUE(stream.ok());
  auto answer = exchange(std::move(stream).value(), "q\r\n", WhoisServer::custom("flood.test", 43),
                         VerboseLog(), ample(), 1000);
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(),
            (Error{"Failed to read response from WHOIS server",
                   "the answer is larger than 1000 bytes", ErrorKind::InvalidAnswer}));
}

// A refused probe is not an error for the caller: it gets default capabilities, and nothing
// reaches the verbose log.
TEST(ProbeCapabilities, UnreachableServerGivesDefaultsSilently) {
  std::ostringstream log_text;
  EXPECT_EQ(probe_capabilities(direct_transport(), WhoisServer::custom(refusing_address(), 43),
                               VerboseLog(true, log_text)),
            ServerCapabilities{});
  EXPECT_EQ(log_text.str(), "");
}

// The probe is 25 characters of header followed by two CRLFs, 29 bytes in all. A single request is
// expected, since probing sends no query of its own.
TEST(ProbeCapabilities, SendsTheTwentyNineByteProbe) {
  FixtureServer server(rendering_server("X-WHOIS-COLOR-SUPPORT: v1.1 markdown=true\n", ""));
  const ServerCapabilities capabilities =
      probe_capabilities(direct_transport(), whois_server(server), VerboseLog());
  EXPECT_TRUE(capabilities.supports_markdown);
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0], "X-WHOIS-COLOR-PROBE: v1.1\r\n\r\n");
  EXPECT_EQ(server.requests()[0].size(), 29u);
}

TEST(ProbeCapabilities, AnswersUpToSixtyFourKibibytes) {
  const std::string line = "X-WHOIS-COLOR-SUPPORT: v1.1 markdown=true\r\n";
  struct Case {
    size_t size;
    bool markdown;
    const char* log;
  };
  // Both sizes begin with the same capability line and are padded with "%" to the exact length. At
  // 65536 bytes the line counts; at 65537 the whole answer is dropped, although the line came
  // first, and the server is taken for a standard one.
  const Case cases[] = {
      {64 * 1024, true,
       "Server capabilities: ServerCapabilities { supports_color: true, color_schemes: [], "
       "protocol_version: \"v1.1\", supports_markdown: true, supports_images: false, "
       "image_formats: [] }\n"},
      {64 * 1024 + 1, false, "No capability response, assuming standard WHOIS\n"},
  };
  for (const auto& c : cases) {
    std::string answer = line;
    answer.resize(c.size, '%');
    FixtureServer server(rendering_server(answer, ""));
    std::ostringstream log_text;
    const ServerCapabilities capabilities =
        probe_capabilities(direct_transport(), whois_server(server), VerboseLog(true, log_text));
    EXPECT_EQ(capabilities.supports_markdown, c.markdown) << c.size;
    EXPECT_EQ(log_text.str(), c.log) << c.size;
  }
}

TEST(ProbeCapabilities, ATrickleIsCutOffAfterTwoSeconds) {
  // Forty bytes at ten a second would take four seconds; every receive
  // comes well within the per-receive time-out.
  FrozenClock clock;
  // The network is built on the same clock as the probe, so the trickle's delays move the time
  // that the limit is measured against, and the test need not wait for real.
  FakeWhoisNetwork network(clock);
  FixtureScript script;
  script.probe = FixtureReply{"X-WHOIS-COLOR-SUPPORT: v1.1 markdown=1\n", ReplyMode::Trickle};
  network.serve("192.0.2.7", 43, script);
  std::ostringstream log_text;
  const SteadyTime started = clock.now();
  EXPECT_EQ(probe_capabilities(network, WhoisServer::custom("192.0.2.7", 43),
                               VerboseLog(true, log_text), clock),
            ServerCapabilities{});
  // The part that did arrive is not used: the result is the defaults, with the log line for a
  // server that was reached but gave no usable answer.
  EXPECT_EQ(log_text.str(), "No capability response, assuming standard WHOIS\n");
  EXPECT_EQ(clock.now() - started, PROBE_EXCHANGE_LIMIT);
}

// No connection is ever made here, so, unlike after the trickle, the log stays empty; the caller
// sees default capabilities either way.
TEST(ProbeCapabilities, ABlackHoledServerCountsAsStandard) {
  FrozenClock clock;
  BlackHole black_hole;
  std::ostringstream log_text;
  EXPECT_EQ(probe_capabilities(direct_transport(), whois_server(black_hole),
                               VerboseLog(true, log_text), clock),
            ServerCapabilities{});
  EXPECT_EQ(log_text.str(), "");
}

TEST(ConnectBudget, TheProbeAndTheQueryShareOneBudgetPerHost) {
  // The probe gives up on its own after 2 s of the host's 2.5, so the
  // query's connection has what is left.
  FrozenClock clock;
  BlackHole black_hole;
  const LookupDeadline lookup = LookupDeadline::after(std::chrono::seconds(60), clock);
  // Set to 2.5 s so that the probe cannot use it all: 2500 ms less the probe's 2000 ms leaves the
  // 500 ms checked below. The lookup's 60 s are far off and limit nothing here.
  ConnectBudget budget(direct_transport(), std::chrono::milliseconds(2500));
  EXPECT_EQ(probe_capabilities(whois_server(black_hole), VerboseLog(), budget, lookup),
            ServerCapabilities{});
  EXPECT_EQ(budget.left(), std::chrono::milliseconds(500));

  auto stream =
      open_query_connection(whois_server(black_hole), QUERY_TIMEOUT, budget, lookup, VerboseLog());
  ASSERT_FALSE(stream.ok());
  // The host had all of its time: it cannot be reached, which the whole
  // budget says.
  EXPECT_EQ(stream.error(), (Error{"Cannot connect to WHOIS server: " + black_hole.endpoint(),
                                   "no answer within 2500 ms", ErrorKind::Unreachable}));
  // Spent to exactly zero, not below it: the query's attempt took the 500 ms that were left and no
  // more.
  EXPECT_EQ(budget.left(), std::chrono::milliseconds::zero());
}

// The budget is built without a limit of its own, so it uses its default. Reading the answer shows
// that the stream it hands out is ready for use.
TEST(ConnectBudget, ALiveHostIsConnectedWithinIt) {
  FixtureServer server(standard_server("live\n"));
  ASSERT_TRUE(server.listening());
  ConnectBudget budget(direct_transport());
  auto stream = budget.connect(server.address(), server.port(), ample(), VerboseLog());
  ASSERT_TRUE(stream.ok()) << stream.error().message;
  EXPECT_EQ(read_answer(stream.value()), "live\n");
  // What is left is for the host's next connection.
  EXPECT_GT(budget.left(), std::chrono::milliseconds::zero());
}

TEST(QueryWhois, ADeadlineThatHasPassedAsksNothing) {
  FixtureServer server(standard_server("late\n"));
  // The first value is the moment the deadline falls, already reached when the query begins; the
  // second is the length quoted in the message, hence "within 7 s" although no time was spent.
  const LookupDeadline passed{std::chrono::steady_clock::now(), std::chrono::seconds(7)};
  auto answer = query_whois(direct_transport(), whois_server(server), "Q", VerboseLog(), passed);
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error().message, "Failed to read response from WHOIS server: " +
                                        server.endpoint() + " gave no complete answer within 7 s");
  // The deadline is checked before connecting, so the server does not even see a connection.
  EXPECT_EQ(server.connections(), 0);
}

TEST(BlackHoledHost, TheDefaultRoadFailsWithinTheBound) {
  // The probe and the query both wait for the host that drops every
  // connection attempt; the run ends at its bound with the connect failure.
  FrozenClock clock;
  FakeWhoisNetwork network(clock);
  network.black_hole("192.0.2.7", 4343);
  const SteadyTime started = clock.now();
  // Server colours are not switched off, so the probe comes first and shares the time: it gives up
  // after 2 s, which leaves the query 1 s of the 3 allowed.
  const ProgramRun run = run_in_process({"-s", "192.0.2.7", "-p", "4343", "--timeout", "3", "x"},
                                        {}, {.clock = &clock, .whois_transport = &network});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Query failed: Cannot connect to WHOIS server: 192.0.2.7:4343\n");
  EXPECT_EQ(run.status, 1);
  // Exactly three seconds: the probe's wait counts towards --timeout instead of being added to it.
  EXPECT_EQ(clock.now() - started, std::chrono::seconds(3));
}

// Only a whole answer tells what a server offers; a failed probe tells
// nothing, so nothing of it may be remembered.
TEST(ProbeServer, SaysWhetherTheServerAnsweredAndWithWhichLine) {
  FrozenClock clock;
  FakeWhoisNetwork network(clock);
  // A fresh budget for each probe, so the time that one silent server uses up is not missing for
  // the next.
  const auto probe = [&](const WhoisServer& server) {
    ConnectBudget budget(network);
    return probe_server(server, VerboseLog(), budget,
                        LookupDeadline::after(std::chrono::seconds(60), clock));
  };
  // The capability line stands behind a banner and has spaces on both sides. It must still be
  // found, and is reported trimmed, without its line end.
  network.serve(
      "192.0.2.1", 43,
      rendering_server("% banner\r\n  X-WHOIS-COLOR-SUPPORT: v1.1 markdown=true  \r\n", ""));
  const ProbeResult offered = probe(WhoisServer::custom("192.0.2.1", 43));
  EXPECT_TRUE(offered.answered);
  EXPECT_EQ(offered.capability_line, "X-WHOIS-COLOR-SUPPORT: v1.1 markdown=true");
  EXPECT_TRUE(offered.capabilities.supports_markdown);

  // Two ways to answer without offering anything: no capability line, and one whose value is
  // blank. Both count as answered, which sets them apart from a failed probe, but neither yields a
  // line.
  for (const std::string answer : {"% no such object\n", "X-WHOIS-COLOR-SUPPORT:   \n"}) {
    network.serve("192.0.2.2", 43, standard_server(answer));
    const ProbeResult plain = probe(WhoisServer::custom("192.0.2.2", 43));
    EXPECT_TRUE(plain.answered) << answer;
    EXPECT_EQ(plain.capability_line, std::nullopt) << answer;
  }

  // This server accepts the connection and then sends nothing, so the probe fails by running out
  // of time, while the refusing address fails at once. Both must come out as not answered, with
  // default capabilities.
  FixtureScript silent;
  silent.probe = FixtureReply{"", ReplyMode::Silent};
  network.serve("192.0.2.3", 43, silent);
  // Nothing serves 192.0.2.4: it refuses.
  for (const WhoisServer& server :
       {WhoisServer::custom("192.0.2.4", 43), WhoisServer::custom("192.0.2.3", 43)}) {
    const ProbeResult failed = probe(server);
    EXPECT_FALSE(failed.answered) << server.endpoint();
    EXPECT_EQ(failed.capabilities, ServerCapabilities{}) << server.endpoint();
  }
}

}  // namespace
}  // namespace regscope::test_support
