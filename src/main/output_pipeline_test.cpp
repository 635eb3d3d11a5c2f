#include "main/output_pipeline.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "fixture/shared_fixtures.hpp"
#include "legal/legal_notices.hpp"
#include "style/color_switch.hpp"
#include "support/bench_inputs.hpp"
#include "support/escape_sequences.hpp"
#include "text/output_safety.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

// The pipeline on `answer` as a server sent it, coloured by the server when
// `color_applied`.
std::string run(const std::string& answer, const OutputOptions& options,
                bool color_applied = false) {
  return run_output_pipeline(answer, color_applied, options, VerboseLog(),
                             [](const char*) { return std::optional<std::string>(); });
}

TEST(OutputPipeline, ControlsVisibleAndColoursResetAtTheEnd) {
  const ScopedStyleSettings colour({true, false});
  const OutputOptions uncoloured{.no_color = true};
  constexpr bool BY_SERVER = true;  // the answer of a negotiated exchange
  constexpr bool BY_NOBODY = false;
  struct Case {
    const char* name;
    std::string answer;
    OutputOptions options;
    bool color_applied;
    std::string out;
  };
  const Case cases[] = {
      {"server colours left set get one reset",
       "netname: X\n\x1b[8m",
       {},
       BY_SERVER,
       "netname: X\n\x1b[8m\x1b[0m"},
      {"server colours that end reset are unchanged",
       "\x1b[31mnetname\x1b[0m: X\n",
       {},
       BY_SERVER,
       "\x1b[31mnetname\x1b[0m: X\n"},
      {"a reset after the final CR", "\x1b[41mx\r", {}, BY_SERVER, "\x1b[41mx\r\x1b[0m"},
      {"a colour nobody set is not reset", "netname: X\n", uncoloured, BY_NOBODY, "netname: X\n"},
      {"lone CR made visible", "GOOD\rnetname: FORGED\n", uncoloured, BY_NOBODY,
       "GOOD^Mnetname: FORGED\n"},
      {"CR LF and a final CR kept", "a: 1\r\nb: 2\r", uncoloured, BY_NOBODY, "a: 1\r\nb: 2\r"},
      {"title escape made visible", "\x1b]0;owned\x07netname: X", uncoloured, BY_NOBODY,
       "^[]0;owned^Gnetname: X"},
      {"client colours over a concealed server answer",
       "netname: X\x1b[8m",
       {.no_server_color = true},
       BY_SERVER,
       "\x1b[96mnetname\x1b[0m: \x1b[1;97mX\x1b[8m\x1b[0m"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.answer, c.options, c.color_applied), c.out) << c.name;
  }
}

// What the user sees and copies: a field is rebuilt as key, ": " and value,
// and a web address is never torn at its colons, with links and colours or
// without.
TEST(OutputPipeline, WebAddressesAndTimesKeepTheirColons) {
  const ScopedStyleSettings colour({true, false});
  struct Case {
    const char* answer;
    const char* shown;
  };
  const Case cases[] = {
      {"please visit https://icann.org/epp", "please visit https://icann.org/epp"},
      {"For more information on Whois status codes, please visit https://icann.org/epp",
       "For more information on Whois status codes, please visit https://icann.org/epp"},
      {"https://www.example.net/whois", "https://www.example.net/whois"},
      {"   http://[2001:db8::1]:8080/whois?q=a:b  ", "   http://[2001:db8::1]:8080/whois?q=a:b  "},
      {"NOT FOUND, see https://example.net", "NOT FOUND, see https://example.net"},
      {"URL of the ICANN Whois Inaccuracy Complaint Form: https://www.icann.org/wicf/",
       "URL of the ICANN Whois Inaccuracy Complaint Form: https://www.icann.org/wicf/"},
      {"Registrar URL:     http://www.markmonitor.com",
       "Registrar URL: http://www.markmonitor.com"},
      {"   Domain Status: clientDeleteProhibited https://icann.org/epp#clientDeleteProhibited",
       "Domain Status: clientDeleteProhibited https://icann.org/epp#clientDeleteProhibited"},
      {"ReferralServer:  rwhois://rwhois.example.net:4321",
       "ReferralServer: rwhois://rwhois.example.net:4321"},
      {"Updated Date: 2024-05-06T12:30:00Z", "Updated Date: 2024-05-06T12:30:00Z"},
      {">>> Last update of WHOIS database: 2024-05-06T12:30:00Z <<<",
       ">>> Last update of WHOIS database: 2024-05-06T12:30:00Z <<<"},
      {"changed:   2024-05-06 12:30:00", "changed: 2024-05-06 12:30:00"},
      {"inet6num:  2001:db8::/32", "inet6num: 2001:db8::/32"},
      {"a:b:c", "a: b:c"},
      {"see https://a.example/ note:   more", "see https://a.example/ note: more"},
      // Linked values of a registry's section among addresses.
      {"aut-num:   AS64500\ndescr:     see https://www.ripe.net/a:b\n"
       "https://www.ripe.net/whois\nsource:    RIPE",
       "aut-num: AS64500\ndescr: see https://www.ripe.net/a:b\nhttps://www.ripe.net/whois\n"
       "source: RIPE"},
  };
  const OutputOptions roads[] = {{}, {.no_hyperlinks = true}, {.no_server_color = true}};
  for (const auto& c : cases) {
    for (const auto& road : roads) {
      EXPECT_EQ(test_support::visible_text(run(std::string(c.answer) + "\n", road)), c.shown)
          << c.answer << (road.no_hyperlinks ? " without links" : "");
    }
  }
}

// Every road of the pipeline, on every real registry answer that the
// transport would accept (valid UTF-8).
TEST(OutputPipeline, RealAnswersSafeOnEveryRoad) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  const ScopedStyleSettings colour({true, true});
  for (const auto& file : test_support::shared_fixture_files("whois")) {
    const auto answer = test_support::read_shared_fixture("whois/" + file.filename().string());
    ASSERT_TRUE(answer);
    if (!is_valid_utf8(*answer)) continue;
    for (unsigned flags = 0; flags < 64; ++flags) {
      const OutputOptions options{.markdown = (flags & 1) != 0,
                                  .no_hyperlinks = (flags & 2) != 0,
                                  .no_color = (flags & 4) != 0,
                                  .no_server_color = (flags & 8) != 0,
                                  .mtf = (flags & 16) != 0};
      const std::string out = run(*answer, options, (flags & 32) != 0);
      EXPECT_EQ(check_output_safety(out), std::nullopt) << file << " flags " << flags;
    }
  }
}

// What the fuzzers found in other stages, each on the road where it showed.
struct Finding {
  const char* name;
  std::string answer;
  OutputOptions options;
  bool color_applied = false;
};

void expect_all_safe(const std::vector<Finding>& findings) {
  const ScopedStyleSettings colour({true, false});
  for (const auto& finding : findings) {
    EXPECT_EQ(check_output_safety(run(finding.answer, finding.options, finding.color_applied)),
              std::nullopt)
        << finding.name;
  }
}

// A field's key ends at its first colon outside escape sequences: not
// inside an SGR sequence of the answer (colon sub-parameters), nor inside
// the OSC 8 link of a value that the link patterns carried to the start of
// the next line.
TEST(OutputPipeline, ColourStageKeepsSequencesWhole) {
  expect_all_safe({
      {"server SGR with colon sub-parameters in a key",
       "\x1b[4:3mnetname\x1b[0m: X\n",
       {.no_server_color = true}},
      {"the same in a negotiated answer",
       "\x1b[4:3mnetname\x1b[0m: X\n",
       {.no_server_color = true},
       true},
      {"a linked key on the line after its attribute", "mnt-by:\nEXAMPLE-MNT\nsource: RIPE\n", {}},
      {"a linked key on an indented continuation line",
       "netname: X\nmnt-by:\n  EXAMPLE-MNT\nsource: RIPE\n",
       {}},
  });
}

// The Markdown renderer decodes character references into controls after
// the answer was neutralised, and a colour that Markdown tears apart would
// leave an ESC behind.
TEST(OutputPipeline, MarkdownOutputKeepsControlsVisible) {
  expect_all_safe({
      {"character references",
       "# T\n\n&#27;]0;TITLE&#7; [x](&#27;]52;c;aGk=&#7;) &#155;2J\n",
       {.markdown = true}},
      {"a torn colour", "x\x1b[31m](c) `\x1b[0m`\n", {.markdown = true}},
  });
}

// The same answer handed over in pieces, as it arrives from a socket.
std::string run_in_pieces(std::string_view answer, const OutputOptions& options, bool color_applied,
                          const std::vector<size_t>& cuts, const VerboseLog& log = VerboseLog()) {
  std::string printed;
  OutputPipeline pipeline(
      color_applied, options, log, [](const char*) { return std::optional<std::string>(); },
      [&printed](std::string_view piece) { printed += piece; });
  size_t from = 0;
  for (const size_t cut : cuts) {
    pipeline.add(answer.substr(from, cut - from));
    from = cut;
  }
  pipeline.add(answer.substr(from));
  pipeline.finish();
  return printed;
}

// Cuts every `bytes`.
std::vector<size_t> every(size_t bytes, size_t size) {
  std::vector<size_t> cuts;
  for (size_t at = bytes; at < size; at += bytes) cuts.push_back(at);
  return cuts;
}

// The roads that decide how the stages read the text.
std::vector<std::pair<OutputOptions, bool>> stage_roads() {
  std::vector<std::pair<OutputOptions, bool>> roads;
  for (unsigned flags = 0; flags < 128; ++flags) {
    roads.push_back({OutputOptions{.markdown = (flags & 1) != 0,
                                   .no_hyperlinks = (flags & 2) != 0,
                                   .hide_legal = (flags & 4) != 0,
                                   .no_color = (flags & 8) != 0,
                                   .no_server_color = (flags & 16) != 0,
                                   .mtf = (flags & 32) != 0},
                     (flags & 64) != 0});
  }
  return roads;
}

// Every real answer, WHOIS (as the transport would pass it, valid UTF-8)
// and Markdown, prints the same bytes and the same verbose lines whether it
// is held whole or arrives in pieces cut anywhere, on every road.
TEST(OutputPipeline, AStreamedAnswerPrintsWhatTheWholeAnswerPrints) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  const ScopedStyleSettings colour({true, false});
  std::vector<std::pair<std::string, std::string>> answers;
  for (const char* folder : {"whois", "markdown"}) {
    for (const auto& file : test_support::shared_fixture_files(folder)) {
      const std::string name = std::string(folder) + "/" + file.filename().string();
      const auto answer = test_support::read_shared_fixture(name);
      ASSERT_TRUE(answer);
      if (is_valid_utf8(*answer)) answers.emplace_back(name, *answer);
    }
  }
  for (const auto& [name, answer] : answers) {
    for (const auto& [options, color_applied] : stage_roads()) {
      std::ostringstream whole_log;
      const std::string whole =
          run_output_pipeline(answer, color_applied, options, VerboseLog(true, whole_log),
                              [](const char*) { return std::optional<std::string>(); });
      for (const size_t bytes : {size_t{1}, size_t{61}, size_t{4096}}) {
        if (bytes == 1 && answer.size() > 8192) continue;
        std::ostringstream streamed_log;
        EXPECT_EQ(run_in_pieces(answer, options, color_applied, every(bytes, answer.size()),
                                VerboseLog(true, streamed_log)),
                  whole)
            << name << " in pieces of " << bytes;
        EXPECT_EQ(streamed_log.str(), whole_log.str()) << name;
      }
    }
  }
}

// Small answers cut at every byte: inside a line, a CR LF, a UTF-8
// character, an escape sequence of the server's and a value that becomes a
// link.
TEST(OutputPipeline, ACutAnywhereChangesNothing) {
  const ScopedStyleSettings colour({true, false});
  const std::string answers[] = {
      "% RIPE banner\r\ninetnum: 1.2.3.0 - 1.2.3.255\r\nnetname: Caf\u00e9-\u4e2d\u6587\r\n"
      "admin-c: AB1-RIPE\r\nsource: RIPE\r\n",
      "\x1b[1;31mnetname:\x1b[0m X\nmnt-by: \x1b[32mEXAMPLE-MNT\x1b[0m\nsource: RIPE\n\x1b[8m",
      "aut-num:\n  AS1\nremarks: \xf0\x9f\x98\x80 lone\rCR\nsource: RIPE",
  };
  for (const std::string& answer : answers) {
    for (const auto& [options, color_applied] : stage_roads()) {
      if (options.markdown) continue;
      const std::string whole = run(answer, options, color_applied);
      for (size_t cut = 1; cut < answer.size(); ++cut) {
        ASSERT_EQ(run_in_pieces(answer, options, color_applied, {cut}), whole)
            << "cut at " << cut << " of " << testing::PrintToString(answer);
      }
    }
  }
}

// Colours that the server left set in one piece are reset at the end,
// whatever pieces follow; a reset of its own in a later piece ends them.
TEST(OutputPipeline, AttributesLeftSetAcrossPiecesAreReset) {
  const ScopedStyleSettings colour({true, false});
  const OutputOptions plain{.no_hyperlinks = true, .no_color = true};
  const std::string set = "netname: \x1b[8mX\n" + std::string(100, 'a') + "\nremarks: b\n";
  EXPECT_EQ(run_in_pieces(set, plain, true, {20, 60}), set + "\x1b[0m");
  const std::string reset = set + "remarks: \x1b[0mc\n";
  EXPECT_EQ(run_in_pieces(reset, plain, true, {20, 140}), reset);
  // With client colours over them, ours close the line.
  EXPECT_EQ(run_in_pieces(set, {.no_server_color = true}, true, {20}),
            run(set, {.no_server_color = true}, true));
}

// A large answer leaves the pipeline in pieces of about a mebibyte, not as
// one text: what is printed need not be held.
TEST(OutputPipeline, ALargeAnswerIsPrintedInPieces) {
  const ScopedStyleSettings colour({true, false});
  const std::string answer = test_support::ripe_answer(6 * test_support::MIB);
  for (const bool streamed : {false, true}) {
    size_t pieces = 0;
    size_t largest = 0;
    std::string printed;
    OutputPipeline pipeline(
        false, {.no_server_color = true}, VerboseLog(),
        [](const char*) { return std::optional<std::string>(); },
        [&](std::string_view piece) {
          ++pieces;
          largest = std::max(largest, piece.size());
          printed += piece;
        });
    if (streamed) {
      pipeline.add(answer);
      pipeline.finish();
    } else {
      pipeline.write(answer);
    }
    EXPECT_GT(pieces, 6u);
    EXPECT_LT(largest, 2 * OUTPUT_PIECE_BYTES);
    EXPECT_EQ(printed, run(answer, {.no_server_color = true})) << streamed;
  }
}

// Past LEGAL_FRAME_LINES, the framing lines before a notice stay when the
// answer arrives in pieces; within it, they go with the notice either way.
TEST(OutputPipeline, LegalNoticesOfAStreamedAnswerLookAheadABoundedWay) {
  const OutputOptions hide{.no_hyperlinks = true, .hide_legal = true, .no_color = true};
  const std::string notice = "% This is the RIPE Database query service.\n% more\n\nnetname: X\n";
  const std::string few = std::string("%%\n") + notice;
  EXPECT_EQ(run_in_pieces(few, hide, false, {2}), "netname: X\n");
  std::string frame;
  for (size_t i = 0; i < LEGAL_FRAME_LINES + 2; ++i) frame += "%%\n";
  EXPECT_EQ(run(frame + notice, hide), "netname: X\n");
  EXPECT_EQ(run_in_pieces(frame + notice, hide, false, {5}), "%%\n%%\nnetname: X\n");
}

}  // namespace
}  // namespace regscope
