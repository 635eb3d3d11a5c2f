/*
 * Checks the generated manual and completions against a small table of its own, so the expected
 * text stays put when the program's options change. The manual is compared whole; the scripts are
 * searched for the pieces that depend on a row's kind or on quoting. One test runs the real option
 * table instead, to catch a row that cannot be documented.
 */
#include "main/option_docs.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace regscope {
namespace {

// The apostrophe makes each shell's quoting of choices visible in the expected text.
std::vector<std::string_view> flavours() {
  return {"plain", "it's"};
}

// A table with every shape a row can take, and texts that need escaping in
// each output.
constexpr OptionRow ROWS[] = {
    {.names = "QUERY", .target = &Cli::server, .help = "What: to ask", .required = true},
    {.names = "-h,--help",
     .target = HelpSwitch{},
     .help = "Print help",
     .manual = "Print the options."},
    {.names = "-s,--server",
     .target = &Cli::server,
     .help = "Server [it's] \\ named",
     .value_name = "SERVER",
     .value_words = ValueWords::HostNames,
     .manual = "Ask *SERVER*, unlike **--no-such**."},
    {.names = "--flavour",
     .target = &Cli::rdap_type,
     .help = "Flavour",
     .value_name = "FLAVOUR",
     .value_words = ValueWords::Choices,
     .choices = flavours,
     .manual = "One of **plain**."},
    {.names = "--timeout",
     .target = &Cli::timeout,
     .help = "Seconds (1-9)",
     .value_name = "SECONDS",
     .manual = "At most *SECONDS*."},
    {.names = "--secret", .target = &Cli::mtf, .help = "Hidden", .hidden = true},
};

// Default-constructed servers are enough, as no expected text here names a host.
BuiltinServers servers() {
  return {};
}

TEST(RoffText, WritesMarkupAndEscapesAsRoff) {
  struct Case {
    std::string_view marked;
    std::string_view roff;
  };
  const Case cases[] = {
      {"plain text, WHOIS-style", "plain text, WHOIS-style"},
      {"with **--server** here", "with \\fB\\-\\-server\\fR here"},
      {"as *SERVER* or *regscope-json.schema.json*",
       "as \\fISERVER\\fR or \\fIregscope\\-json.schema.json\\fR"},
      {"**ReferralServer:** and *x*", "\\fBReferralServer:\\fR and \\fIx\\fR"},
      {"a line “% Referred to”", "a line \\(lq% Referred to\\(rq"},
      // A straight quote would end the macro argument; a backslash would
      // start an escape.
      {"say \"hi\" \\n", "say \\(dqhi\\(dq \\en"},
  };
  for (const Case& c : cases) {
    const Result<std::string> roff = roff_text(c.marked);
    ASSERT_TRUE(roff.ok()) << c.marked;
    EXPECT_EQ(roff.value(), c.roff) << c.marked;
  }
  // The last case closes one span before leaving another open, so a check for the mere presence of
  // a closing mark would not pass.
  for (std::string_view open : {"**bold", "an *italic", "**a** and **b"}) {
    EXPECT_FALSE(roff_text(open).ok()) << open;
  }
}

TEST(ManualPage, ReplacesTheMarkerWithTheListedOptions) {
  const std::string manual_template =
      ".SH OPTIONS\n" + std::string(MANUAL_OPTIONS_MARKER) + "\n.PP\nAfter.\n";
  const Result<std::string> page = manual_page(manual_template, ROWS);
  ASSERT_TRUE(page.ok()) << page.error().message;
  // Comparing the whole page also shows that QUERY and --secret are left out, that a switch gets
  // an empty second argument and that the text around the marker is kept.
  EXPECT_EQ(page.value(),
            ".SH OPTIONS\n"
            ".OPT \"\\-h, \\-\\-help\" \"\" \"Print the options.\"\n"
            ".OPT \"\\-s, \\-\\-server\" \"SERVER\" \"Ask \\fISERVER\\fR, unlike "
            "\\fB\\-\\-no\\-such\\fR.\"\n"
            ".OPT \"\\-\\-flavour\" \"FLAVOUR\" \"One of \\fBplain\\fR.\"\n"
            ".OPT \"\\-\\-timeout\" \"SECONDS\" \"At most \\fISECONDS\\fR.\"\n"
            ".PP\nAfter.\n");
}

TEST(ManualPage, FailsWithoutOneMarkerOrADescription) {
  const std::string marker = std::string(MANUAL_OPTIONS_MARKER) + "\n";
  // The three templates break the rule in different ways: no marker, two markers, and one that
  // does not start its line.
  for (const std::string& manual_template :
       {std::string(".SH OPTIONS\n"), marker + marker, "x" + marker}) {
    EXPECT_FALSE(manual_page(manual_template, ROWS).ok()) << manual_template;
  }
  // The template is valid here, so the failure can only come from the row, and the cause must name
  // it for whoever added it.
  const OptionRow undescribed[] = {{.names = "--new", .target = &Cli::json, .help = "New"}};
  const Result<std::string> page = manual_page(marker, undescribed);
  ASSERT_FALSE(page.ok());
  EXPECT_EQ(page.error().cause, "--new");
}

// Guards the real table: a listed option added without a manual description, or with a span left
// open, fails here as well as in the build. The hidden --mtf must not appear in the page.
TEST(ManualPage, DescribesEveryOptionOfTheTable) {
  const Result<std::string> page =
      manual_page(std::string(MANUAL_OPTIONS_MARKER) + "\n", OPTION_TABLE);
  ASSERT_TRUE(page.ok()) << page.error().message << ": " << page.error().cause;
  EXPECT_EQ(page.value().find("--mtf"), std::string::npos);
}

TEST(Completions, OfferValuesByKindAndQuoteHelpTexts) {
  struct Script {
    std::string text;
    std::vector<std::string_view> pieces;
  };
  // Pieces include the line ends and neighbours that matter. The bash list runs up to its closing
  // parenthesis, so nothing can follow --timeout; the last zsh piece has no trailing backslash. In
  // the zsh server line three escapes meet: the apostrophe for the shell, "]" and the backslash
  // for the spec. The default 120 comes from Cli, not from the table above, so changing it there
  // means changing these texts.
  const Script scripts[] = {
      {bash_completion(ROWS),
       {
           "    -s | --server)\n      mapfile -t COMPREPLY < <(compgen -A hostname -- \"$cur\")\n",
           "    --flavour)\n      mapfile -t COMPREPLY < <(compgen -W 'plain it'\\''s' -- "
           "\"$cur\")\n",
           "    --timeout) return ;;\n",
           "    -h --help\n    -s --server\n    --flavour\n    --timeout\n  )\n",
       }},
      {zsh_completion(ROWS, servers()),
       {
           "  '(- *)'{-h,--help}'[Print help]' \\\n",
           "  '(-s --server)'{-s+,--server=}'[Server [it'\\''s\\] \\\\ named]:server:_hosts' \\\n",
           "  --flavour='[Flavour]:flavour:(plain it'\\''s)' \\\n",
           "  --timeout='[Seconds (1-9, default 120)]:seconds:' \\\n",
           "  ':What\\: to ask:'\n",
       }},
      {fish_completion(ROWS, servers()),
       {
           "complete -c regscope -f\n",
           "complete -c regscope -s h -l help -d 'Print help'\n",
           "complete -c regscope -s s -l server -x -a '(__fish_print_hostnames)' "
           "-d 'Server [it\\'s] \\\\ named'\n",
           "complete -c regscope -l flavour -x -a 'plain it\\'s' -d 'Flavour'\n",
           "complete -c regscope -l timeout -x -d 'Seconds (1-9, default 120)'\n",
       }},
  };
  for (const Script& script : scripts) {
    for (std::string_view piece : script.pieces) {
      // The whole script is printed on failure, since a missing piece alone does not show what was
      // generated instead.
      EXPECT_NE(script.text.find(piece), std::string::npos) << piece << "\n" << script.text;
    }
    // Searches for the bare word, because fish writes long options without their dashes and
    // "--secret" would never match there.
    EXPECT_EQ(script.text.find("secret"), std::string::npos) << script.text;
  }
}

}  // namespace
}  // namespace regscope
