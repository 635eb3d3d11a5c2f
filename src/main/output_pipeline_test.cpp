#include "main/output_pipeline.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "fixture/shared_fixtures.hpp"
#include "style/color_switch.hpp"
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

}  // namespace
}  // namespace regscope
