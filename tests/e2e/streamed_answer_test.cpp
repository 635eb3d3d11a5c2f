// A large WHOIS answer taken as it arrives: the transport hands it to a
// sink after its head, and the program prints it as the stages make it,
// byte for byte what the whole answer gives.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "fixture/fixture_server.hpp"
#include "fixture/run_in_process.hpp"
#include "main/output_pipeline.hpp"
#include "protocol/answer_sink.hpp"
#include "protocol/whois_query.hpp"
#include "style/color_switch.hpp"
#include "support/bench_inputs.hpp"
#include "support/fake_whois_network.hpp"
#include "support/test_clock.hpp"

namespace regscope::test_support {
namespace {

constexpr const char* ADDRESS = "192.0.2.7";
constexpr uint16_t PORT = 4343;

// What a sink was given.
class RecordingSink : public AnswerSink {
 public:
  explicit RecordingSink(bool wants_rest = true) : wants_rest_(wants_rest) {}

  bool start(const WhoisServer& server, std::string_view first) override {
    host = server.host;
    head = first;
    started_ = true;
    return wants_rest_;
  }
  bool add(std::string_view text) override {
    pieces.emplace_back(text);
    return true;
  }
  void end() override { ended = true; }
  bool started() const override { return started_; }

  std::string all() const {
    std::string text = head;
    for (const auto& piece : pieces) text += piece;
    return text;
  }

  std::string host;
  std::string head;
  std::vector<std::string> pieces;
  bool ended = false;

 private:
  bool wants_rest_;
  bool started_ = false;
};

struct Exchanged {
  Result<WhoisReply> reply;
  RecordingSink sink;
};

Exchanged exchange_into_sink(const FixtureReply& reply, bool wants_rest = true) {
  FrozenClock clock;
  FakeWhoisNetwork network(clock);
  network.serve(ADDRESS, PORT, FixtureScript{.reply = reply});
  Exchanged result{Error{}, RecordingSink(wants_rest)};
  result.reply = query_whois(
      network, WhoisServer::custom(ADDRESS, PORT), "Q", VerboseLog(),
      LookupDeadline(clock.now() + std::chrono::seconds(5), std::chrono::seconds(5), clock),
      &result.sink);
  return result;
}

// Every piece but the last ends a line.
bool pieces_end_lines(const RecordingSink& sink) {
  for (size_t i = 0; i + 1 < sink.pieces.size(); ++i) {
    if (!sink.pieces[i].ends_with('\n')) return false;
  }
  return true;
}

TEST(AnswerSink, ALargeAnswerGoesOnAfterItsHeadDecodedLineByLine) {
  // Lines of Latin-1 after the head are decoded as the whole answer's are.
  const std::string latin1 =
      "descr:          Caf\xe9 Stra\xdf"
      "e\n";
  const std::string answer = ripe_answer(3 * MIB) + latin1 + ripe_answer(MIB) + "last line";
  const Exchanged result = exchange_into_sink({answer});
  ASSERT_TRUE(result.reply.ok()) << result.reply.error().cause;
  const RecordingSink& sink = result.sink;
  EXPECT_EQ(sink.host, ADDRESS);
  EXPECT_GE(sink.head.size(), ANSWER_HEAD_BYTES);
  EXPECT_TRUE(sink.head.ends_with('\n'));
  EXPECT_TRUE(pieces_end_lines(sink));
  EXPECT_TRUE(sink.ended);
  const auto whole = answer_text(answer, ADDRESS, VerboseLog());
  ASSERT_TRUE(whole.ok());
  EXPECT_TRUE(sink.all() == whole.value());
  // What is returned is what the decisions on its start read.
  EXPECT_EQ(result.reply.value().response, sink.head);
}

TEST(AnswerSink, AnAnswerWithinItsHeadIsReturnedWhole) {
  const std::string answer = ripe_answer(ANSWER_HEAD_BYTES).substr(0, ANSWER_HEAD_BYTES - 1);
  const Exchanged result = exchange_into_sink({answer});
  ASSERT_TRUE(result.reply.ok());
  EXPECT_FALSE(result.sink.started());
  EXPECT_EQ(result.reply.value().response, answer);
}

// An answer of nothing but white space never goes on (it is the empty
// answer, whatever its size); white space before the first word is held
// with it.
TEST(AnswerSink, WhiteSpaceIsHeldUntilAWordComes) {
  const std::string blank(2 * ANSWER_HEAD_BYTES, '\n');
  const Exchanged empty = exchange_into_sink({blank});
  ASSERT_TRUE(empty.reply.ok());
  EXPECT_FALSE(empty.sink.started());
  EXPECT_EQ(empty.reply.value().response, blank);

  const std::string late = blank + "netname: X\n" + ripe_answer(MIB);
  const Exchanged result = exchange_into_sink({late});
  ASSERT_TRUE(result.reply.ok());
  EXPECT_TRUE(result.sink.head.find("netname: X\n") != std::string::npos);
  EXPECT_TRUE(result.sink.all() == late);
}

TEST(AnswerSink, ASinkThatWantsOnlyTheHeadStopsTheRead) {
  const std::string answer = ripe_answer(4 * MIB);
  const Exchanged result = exchange_into_sink({answer}, false);
  ASSERT_TRUE(result.reply.ok());
  EXPECT_TRUE(result.sink.pieces.empty());
  EXPECT_FALSE(result.sink.ended);
  EXPECT_EQ(result.reply.value().response, result.sink.head);
  EXPECT_LT(result.sink.head.size(), answer.size());
}

// A server that stops sending after the head: the sink is told that no
// more comes, and the read fails as any read does.
TEST(AnswerSink, AReadThatFailsAfterTheStartEndsTheSink) {
  const std::string answer = ripe_answer(2 * MIB);
  const Exchanged result = exchange_into_sink({answer, ReplyMode::AnswerKeepOpen});
  ASSERT_FALSE(result.reply.ok());
  EXPECT_EQ(result.reply.error().message,
            "Failed to read response from WHOIS server: 192.0.2.7:4343 gave no complete answer "
            "within 5 s");
  EXPECT_TRUE(result.sink.started());
  EXPECT_TRUE(result.sink.ended);
  EXPECT_TRUE(result.sink.all() == answer);
}

ProgramRun run_against(const FixtureReply& reply, std::vector<std::string> args) {
  FrozenClock clock;
  FakeWhoisNetwork network(clock);
  network.serve(ADDRESS, PORT, FixtureScript{.reply = reply});
  args.insert(args.end(), {"-s", ADDRESS, "-p", std::to_string(PORT), "--timeout", "5", "Q"});
  return run_in_process(args, {{"CLICOLOR_FORCE", "1"}},
                        {.clock = &clock, .whois_transport = &network});
}

// What the pipeline prints of the whole answer on the default road.
std::string printed_whole(const std::string& answer, const OutputOptions& options) {
  const ScopedStyleSettings colour({true, false});
  return run_output_pipeline(answer, false, options, VerboseLog(),
                             [](const char*) { return std::optional<std::string>(); }) +
         "\n";
}

// A server the user names has no RADB fallback to wait for: its large
// answer is printed as it arrives, the same bytes as the whole answer.
TEST(StreamedAnswer, ALargeAnswerPrintsWhatTheWholeAnswerPrints) {
  const std::string answer = unique_ripe_answer(3 * MIB);
  struct Road {
    std::vector<std::string> args;
    OutputOptions options;
  };
  const Road roads[] = {
      {{"--no-server-color"}, {.no_server_color = true}},
      {{"--no-server-color", "--no-hyperlinks", "--no-color"},
       {.no_hyperlinks = true, .no_color = true, .no_server_color = true}},
      {{"--no-server-color", "-H"}, {.hide_legal = true, .no_server_color = true}},
      {{"--no-server-color", "--mtf"}, {.no_server_color = true, .mtf = true}},
  };
  for (const Road& road : roads) {
    const ProgramRun run = run_against({answer}, road.args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(run.out == printed_whole(answer, road.options)) << road.args.back();
  }
}

// What arrived is printed, its colours closed, before the failure is said;
// with the verbose log, whose lines come first, nothing of it.
TEST(StreamedAnswer, AServerThatStopsHalfWayLeavesWhatCameAndTheFailure) {
  const std::string answer = ripe_answer(2 * MIB);
  const ProgramRun run =
      run_against({answer, ReplyMode::AnswerKeepOpen}, {"--no-server-color", "--no-hyperlinks"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "\x1b[91mQuery failed\x1b[0m: Failed to read response from WHOIS server: "
            "192.0.2.7:4343 gave no complete answer within 5 s\n");
  EXPECT_TRUE(run.out == printed_whole(answer, {.no_hyperlinks = true, .no_server_color = true}));

  const ProgramRun verbose = run_against({answer, ReplyMode::AnswerKeepOpen},
                                         {"-v", "--no-server-color", "--no-hyperlinks"});
  EXPECT_EQ(verbose.status, 1);
  EXPECT_EQ(verbose.out.find("inetnum:"), std::string::npos);
}

// Where RADB may stand in for a registry with no data, the verdict is read
// from the answer's head, whether the answer is then held or streamed: a
// no-data phrase there sends the query to RADB (the rest of the registry's
// answer is not read), one further on is part of an answer with data.
TEST(StreamedAnswer, TheRadbVerdictReadsTheHead) {
  constexpr const char* IANA = "192.0.2.1";
  constexpr const char* RADB = "192.0.2.9";
  const std::string radb_answer = "route: 192.0.2.0/24\norigin: AS64500\nsource: RADB\n";
  const std::string data = ripe_answer(2 * MIB);
  struct Case {
    std::string registry_answer;
    bool radb_asked;
  };
  const Case cases[] = {
      {"% No match for 192.0.2.200\n" + data, true},
      {data + "% No match for 192.0.2.200\n", false},
  };
  for (const Case& c : cases) {
    for (const bool verbose : {false, true}) {
      FrozenClock clock;
      FakeWhoisNetwork network(clock);
      network.serve(IANA, PORT, FixtureScript{.reply = {std::string("refer: ") + ADDRESS + "\n"}});
      network.serve(ADDRESS, PORT, FixtureScript{.reply = {c.registry_answer}});
      network.serve(RADB, PORT, FixtureScript{.reply = {radb_answer}});
      std::vector<std::string> args = {"--no-server-color", "--no-hyperlinks", "--no-color",
                                       "192.0.2.200"};
      if (verbose) args.insert(args.begin(), "-v");
      const ProgramRun run =
          run_in_process(args,
                         {{"REGSCOPE_IANA_HOST", std::string(IANA) + ":" + std::to_string(PORT)},
                          {"REGSCOPE_RADB_HOST", std::string(RADB) + ":" + std::to_string(PORT)}},
                         {.clock = &clock, .whois_transport = &network});
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(network.requests(RADB, PORT).size(), c.radb_asked ? 1u : 0u) << verbose;
      const std::string shown = c.radb_asked ? radb_answer : c.registry_answer;
      EXPECT_TRUE(run.out.ends_with(shown + "\n")) << verbose;
      if (!verbose) {
        EXPECT_TRUE(run.out == shown + "\n");
      }
    }
  }
}

}  // namespace
}  // namespace regscope::test_support
