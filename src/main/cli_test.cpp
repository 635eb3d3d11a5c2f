#include "main/cli.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <vector>

namespace regscope {
namespace {

// The hosts are set explicitly because the help texts of two options are built from them.
BuiltinServers test_servers() {
  BuiltinServers servers;
  servers.dn42_host = "whois.dn42";
  servers.bgptools_host = "bgp.tools";
  return servers;
}

// Puts the program's name in front, since `parse_cli` expects argv[0] to be the program's path.
// The vector is taken by value so that this insertion leaves the caller's list alone, and it
// outlives the call that reads its pointers.
std::variant<Cli, CliExit> parse(std::vector<const char*> args) {
  args.insert(args.begin(), "regscope");
  return parse_cli(static_cast<int>(args.size()), args.data(), test_servers());
}

// For arguments that must be accepted. An unexpected exit is recorded with its message and a
// default `Cli` is returned, so the test runs on; a fatal ASSERT cannot be used in a function that
// returns a value.
Cli parsed(std::vector<const char*> args) {
  auto result = parse(std::move(args));
  if (auto* exit = std::get_if<CliExit>(&result)) {
    ADD_FAILURE() << "unexpected exit " << exit->status << ": " << exit->err;
    return {};
  }
  return std::get<Cli>(result);
}

// The counterpart for arguments that must end the run. When parsing succeeds instead, the failure
// is recorded and an empty exit with status 0 is returned.
CliExit exited(std::vector<const char*> args) {
  auto result = parse(std::move(args));
  if (auto* exit = std::get_if<CliExit>(&result)) return *exit;
  ADD_FAILURE() << "parsed where an exit was expected";
  return {};
}

TEST(ParseCli, DefaultsForASingleValue) {
  const Cli cli = parsed({"example.com"});
  EXPECT_EQ(cli.query, "example.com");
  EXPECT_FALSE(cli.server);
  EXPECT_EQ(cli.port, 43);
  EXPECT_EQ(cli.timeout, std::chrono::seconds(120));
  for (bool Cli::*flag : {&Cli::verbose, &Cli::dn42, &Cli::bgptools, &Cli::no_color, &Cli::mtf,
                          &Cli::no_hyperlinks, &Cli::no_server_color, &Cli::markdown, &Cli::images,
                          &Cli::rdap, &Cli::no_rdap, &Cli::follow, &Cli::hide_legal}) {
    EXPECT_FALSE(cli.*flag);
  }
}

TEST(ParseCli, EverySwitchSetsItsField) {
  struct Case {
    const char* flag;
    bool Cli::*field;
  };
  const Case cases[] = {
      {"-v", &Cli::verbose},
      {"--verbose", &Cli::verbose},
      {"--42", &Cli::dn42},
      {"--bgptools", &Cli::bgptools},
      {"--no-color", &Cli::no_color},
      {"--mtf", &Cli::mtf},
      {"--no-hyperlinks", &Cli::no_hyperlinks},
      {"-H", &Cli::hide_legal},
      {"--hide-legal", &Cli::hide_legal},
      {"--no-server-color", &Cli::no_server_color},
      {"--markdown", &Cli::markdown},
      {"--images", &Cli::images},
      {"--rdap", &Cli::rdap},
      {"--no-rdap", &Cli::no_rdap},
      {"--follow", &Cli::follow},
      {"--no-cache", &Cli::no_cache},
      {"--json", &Cli::json},
  };
  for (const auto& c : cases) {
    const Cli cli = parsed({c.flag, "AS4242420000"});
    EXPECT_TRUE(cli.*c.field) << c.flag;
    EXPECT_EQ(cli.query, "AS4242420000") << c.flag;
  }
}

TEST(ParseCli, ServerAndPortInAnyOrder) {
  // Covers short names, long names with a separate value and long names joined by an equals sign,
  // with the query last, first and in the middle.
  for (const auto& args : std::vector<std::vector<const char*>>{
           {"-s", "whois.example", "-p", "4343", "x.test"},
           {"x.test", "--port", "4343", "--server", "whois.example"},
           {"--port=4343", "x.test", "--server=whois.example"}}) {
    const Cli cli = parsed(args);
    EXPECT_EQ(cli.server, "whois.example");
    EXPECT_EQ(cli.port, 4343);
    EXPECT_EQ(cli.query, "x.test");
  }
}

TEST(ParseCli, PortBounds) {
  EXPECT_EQ(parsed({"-p", "0", "x"}).port, 0);
  EXPECT_EQ(parsed({"-p", "65535", "x"}).port, 65535);
  // Leading zeros are read as decimal, not octal: 00043 is 43, where octal would give 35. Five
  // digits are still accepted, while the same number written with six is refused below.
  EXPECT_EQ(parsed({"-p", "00043", "x"}).port, 43);
  // Besides the first number past the range, these are a sign, letters, hexadecimal, an empty
  // value, an exponent, too many digits and a number too large for any built-in integer type. Each
  // must end in a usage error rather than a wrapped or partly read port.
  for (const char* bad :
       {"65536", "-1", "abc", "0x2B", "", "4e3", "000043", "99999999999999999999"}) {
    const CliExit exit = exited({"-p", bad, "x"});
    EXPECT_EQ(exit.status, 2) << bad;
    EXPECT_TRUE(exit.out.empty()) << bad;
    EXPECT_NE(exit.err.find("error: "), std::string::npos) << bad;
  }
}

TEST(ParseCli, TimeoutIsWholeSecondsFromOneToAnHour) {
  EXPECT_EQ(parsed({"--timeout", "1", "x"}).timeout, std::chrono::seconds(1));
  EXPECT_EQ(parsed({"--timeout=3600", "x"}).timeout, std::chrono::seconds(3600));
  // Decimal again despite the leading zero: octal would make this 192 seconds.
  EXPECT_EQ(parsed({"x", "--timeout", "0300"}).timeout, std::chrono::seconds(300));
  // 0 and 3601 lie just outside the range at either end; 1.5 and 2s would pass if reading stopped
  // at the first character that is not a digit.
  for (const char* bad : {"0", "3601", "-1", "1.5", "2s", "", "0x10", "99999999999999999999"}) {
    const CliExit exit = exited({"--timeout", bad, "x"});
    EXPECT_EQ(exit.status, 2) << bad;
    EXPECT_TRUE(exit.out.empty()) << bad;
    EXPECT_NE(exit.err.find("error: "), std::string::npos) << bad;
  }
  // Pins the wording as well, so the message keeps naming the rejected value and both limits.
  EXPECT_NE(
      exited({"--timeout", "0", "x"}).err.find("Value 0 is not a number of seconds from 1 to 3600"),
      std::string::npos);
}

TEST(ParseCli, ProxyIsAUrlOrEmpty) {
  EXPECT_EQ(parsed({"x"}).proxy, std::nullopt);
  EXPECT_EQ(parsed({"--proxy", "socks5h://127.0.0.1:9050", "x"}).proxy, "socks5h://127.0.0.1:9050");
  EXPECT_EQ(parsed({"--proxy", "", "x"}).proxy, "");
  EXPECT_TRUE(parsed({"--no-proxy", "x"}).no_proxy);
  const CliExit exit = exited({"--proxy", "socks5h://alice:hunter2@tor.example:0", "x"});
  EXPECT_EQ(exit.status, 2);
  EXPECT_TRUE(exit.out.empty());
  EXPECT_NE(exit.err.find("error: --proxy: The proxy URL has a port that is not a number from 1 "
                          "to 65535: socks5h://***@tor.example:0"),
            std::string::npos)
      << exit.err;
  EXPECT_EQ(exit.err.find("hunter2"), std::string::npos);
}

TEST(ParseCli, UsageErrorsExitTwoOnStandardError) {
  // In turn: no arguments at all, an unknown option, a second positional value, `-s` without its
  // value both alone and after a query, and a switch without the required query.
  for (const auto& args : std::vector<std::vector<const char*>>{
           {}, {"--nope", "x"}, {"x", "y"}, {"-s"}, {"x", "-s"}, {"-v"}}) {
    const CliExit exit = exited(args);
    EXPECT_EQ(exit.status, 2);
    EXPECT_TRUE(exit.out.empty());
    EXPECT_NE(exit.err.find("Usage"), std::string::npos) << exit.err;
    EXPECT_NE(exit.err.find("For more information, try '--help'."), std::string::npos);
  }
}

TEST(ParseCli, BatchTakesTheObjectsFromItsList) {
  const Cli cli = parsed({"--batch", "names.txt", "--json"});
  EXPECT_EQ(cli.batch, "names.txt");
  EXPECT_TRUE(cli.query.empty());
  EXPECT_EQ(cli.parallel, 8u);
  EXPECT_FALSE(cli.rate);
  EXPECT_FALSE(cli.resume);
  EXPECT_FALSE(cli.no_progress);
  const Cli tuned = parsed(
      {"--batch=-", "--parallel", "3", "--rate", "0.5", "--resume", "out.jsonl", "--no-progress"});
  EXPECT_EQ(tuned.batch, "-");
  EXPECT_EQ(tuned.parallel, 3u);
  EXPECT_EQ(tuned.rate, 0.5);
  EXPECT_EQ(tuned.resume, "out.jsonl");
  EXPECT_TRUE(tuned.no_progress);
  EXPECT_EQ(parsed({"--batch", "l", "--rate", "12"}).rate, 12.0);
  EXPECT_EQ(parsed({"--batch", "l", "--parallel", "64"}).parallel, 64u);
}

TEST(ParseCli, BatchUsageErrors) {
  struct Case {
    std::vector<const char*> args;
    const char* said;
  };
  const Case cases[] = {
      {{"--batch", "l", "x"}, "error: --batch takes its objects from FILE: DOMAIN cannot be given"},
      {{"--resume", "out.jsonl", "x"}, "error: --resume reads which objects"},
      {{"--batch", "l", "--parallel", "0"}, "Value 0 is not a number from 1 to 64"},
      {{"--batch", "l", "--parallel", "65"}, "Value 65 is not a number from 1 to 64"},
      {{"--batch", "l", "--parallel", "2.5"}, "Value 2.5 is not a number from 1 to 64"},
      {{"--batch", "l", "--rate", "0"}, "is not a number of queries a second"},
      {{"--batch", "l", "--rate", "-1"}, "is not a number of queries a second"},
      {{"--batch", "l", "--rate", "1.2.3"}, "is not a number of queries a second"},
      {{"--batch", "l", "--rate", "1e3"}, "is not a number of queries a second"},
      {{"--batch", "l", "--rate", "1001"}, "is not a number of queries a second"},
      {{"--batch", "l", "--rate", "."}, "is not a number of queries a second"},
      // Without a list, the object is as required as ever, and said first.
      {{"--parallel", "2"}, "error: DOMAIN is required"},
      {{"--nope"}, "error: DOMAIN is required"},
  };
  for (const Case& c : cases) {
    const CliExit exit = exited(c.args);
    EXPECT_EQ(exit.status, 2) << c.said;
    EXPECT_TRUE(exit.out.empty()) << c.said;
    EXPECT_NE(exit.err.find(c.said), std::string::npos) << exit.err;
    EXPECT_NE(exit.err.find("Usage: regscope [OPTIONS] DOMAIN\n"), std::string::npos) << exit.err;
  }
}

TEST(ParseCli, HelpListsTheVisibleOptionsInOrder) {
  const CliExit exit = exited({"--help"});
  EXPECT_EQ(exit.status, 0);
  EXPECT_TRUE(exit.err.empty());
  const std::string& help = exit.out;
  EXPECT_EQ(help.find("--mtf"), std::string::npos);
  EXPECT_EQ(help.find("Easter egg"), std::string::npos);
  const char* in_order[] = {"A simple WHOIS query tool with advanced features",
                            "Usage: regscope [OPTIONS] DOMAIN\n",
                            "DOMAIN REQUIRED",
                            "Domain name or IP address to query",
                            "-h,--help",
                            "-s,--server",
                            "WHOIS server to use (bypasses IANA lookup)",
                            "-p,--port PORT=43",
                            "Port number to use",
                            "-v,--verbose",
                            "Display verbose output",
                            "--42",
                            "Query DN42 information from whois.dn42",
                            "--bgptools",
                            "Query from bgp.tools",
                            "--no-color",
                            "Disable colored output",
                            "--no-hyperlinks",
                            "Disable clickable hyperlinks for RIR database results",
                            "--no-server-color",
                            "Disable server-side coloring and use client-side only",
                            "--markdown",
                            "Request Markdown-formatted output from server",
                            "--images",
                            "Enable inline image display in terminal",
                            "--rdap",
                            "Query RDAP (JSON over HTTPS) instead of WHOIS",
                            "--no-rdap",
                            "Keep to WHOIS, never turning to RDAP by itself",
                            "--rdap-type TYPE",
                            "Look up this RDAP object class",

                            "--follow",
                            "Follow a referral in the answer to one more WHOIS server",
                            "--no-cache",
                            "Neither read nor write the cache",
                            "--timeout SECONDS=120",
                            "Most seconds a lookup may take in all (1-3600)",
                            "--batch FILE",
                            "--parallel N=8",
                            "--rate N",
                            "--resume FILE",
                            "--no-progress"};
  size_t at = 0;
  for (const char* piece : in_order) {
    const size_t found = help.find(piece, at);
    ASSERT_NE(found, std::string::npos) << piece << "\n" << help;
    at = found;
  }
}

// Calls `parse_cli` directly because the shared helper always passes its own fixed hosts.
TEST(ParseCli, HostHelpTextsNameTheConfiguredHosts) {
  BuiltinServers servers = test_servers();
  servers.dn42_host = "registry.dn42.test";
  servers.bgptools_host = "bgp.example";
  const char* args[] = {"regscope", "--help"};
  auto result = parse_cli(2, args, servers);
  ASSERT_TRUE(std::holds_alternative<CliExit>(result));
  const std::string& help = std::get<CliExit>(result).out;
  // The run of spaces is part of the check: both help texts must start in the same column. The
  // line break at the end shows that nothing follows the host name.
  EXPECT_NE(help.find("--42                  Query DN42 information from registry.dn42.test\n"),
            std::string::npos)
      << help;
  EXPECT_NE(help.find("--bgptools            Query from bgp.example\n"), std::string::npos) << help;
}

TEST(OptionTable, EveryFieldHasOneRowWithAHelpText) {
  // A field without a row could never be set; two rows would fight over it.
  const OptionTarget fields[] = {
      &Cli::query,    &Cli::server,      &Cli::port,  &Cli::verbose,       &Cli::dn42,
      &Cli::bgptools, &Cli::no_color,    &Cli::mtf,   &Cli::no_hyperlinks, &Cli::no_server_color,
      &Cli::markdown, &Cli::images,      &Cli::rdap,  &Cli::no_rdap,       &Cli::follow,
      &Cli::no_cache, &Cli::timeout,     &Cli::json,  &Cli::rdap_type,     &Cli::hide_legal,
      &Cli::proxy,    &Cli::no_proxy,    &Cli::batch, &Cli::parallel,      &Cli::rate,
      &Cli::resume,   &Cli::no_progress,
  };
  // The help and version switches fill no field.
  const auto field_rows =
      std::count_if(std::begin(OPTION_TABLE), std::end(OPTION_TABLE), [](const OptionRow& row) {
        return !std::holds_alternative<HelpSwitch>(row.target) &&
               !std::holds_alternative<VersionSwitch>(row.target);
      });
  EXPECT_EQ(field_rows, std::ssize(fields));
  for (size_t i = 0; i < std::size(fields); ++i) {
    const auto rows = std::count_if(std::begin(OPTION_TABLE), std::end(OPTION_TABLE),
                                    [&](const OptionRow& row) { return row.target == fields[i]; });
    EXPECT_EQ(rows, 1) << "field number " << i << " of Cli";
  }
  for (const OptionRow& row : OPTION_TABLE) {
    EXPECT_FALSE(option_help(row, test_servers()).empty()) << row.names;
  }
}

// As with help, the flag stands alone: the missing query must not turn it into a usage error.
TEST(ParseCli, VersionPrintsNameAndVersion) {
  for (const char* flag : {"-V", "--version"}) {
    const CliExit exit = exited({flag});
    EXPECT_EQ(exit.status, 0);
    EXPECT_EQ(exit.out, std::string(PROGRAM_NAME) + " " + PROGRAM_VERSION + "\n");
  }
}

}  // namespace
}  // namespace regscope
