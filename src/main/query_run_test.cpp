/*
 * Checks the choices made before and between the requests of a lookup: which server is asked, how
 * a referral is read from an answer, and what settings the command line leads to. No test here
 * sends a query. Most are tables whose rows carry a name that is printed on failure, and the
 * servers helper supplies made-up hosts that the expected values refer to.
 */
#include "main/query_run.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "fixture/shared_fixtures.hpp"

namespace regscope {
namespace {

TEST(ExtractReferral, FirstReferLineOrWhoisLineDecides) {
  struct Case {
    const char* name;
    const char* answer;
    std::optional<std::string> host;
  };
  // The rows cover the two ways to get no host: no line has a prefix, or the first one that has it
  // lacks a second piece. In the "bare refer" row the later whois line does name a host, which
  // must not be used. The CR at a line's end is trimmed away and never becomes part of the host.
  const Case cases[] = {
      {"refer line", "% IANA WHOIS server\n\nrefer:        whois.verisign-grs.com\n",
       "whois.verisign-grs.com"},
      {"whois line", "domain: ORG\nwhois: whois.pir.org\r\n", "whois.pir.org"},
      {"refer before whois", "refer:   whois.ripe.net\nwhois: whois.arin.net\n", "whois.ripe.net"},
      {"indented, CRLF, no final line feed", "  refer:\twhois.apnic.net  \r", "whois.apnic.net"},
      {"bare refer stops the search", "refer:\nwhois: whois.arin.net\n", std::nullopt},
      {"no blank after the prefix", "refer:whois.arin.net\n", std::nullopt},
      {"other letters do not count", "Refer: whois.arin.net\nWHOIS: x\n", std::nullopt},
      {"third piece ignored", "whois: a.example b.example\n", "a.example"},
      {"nothing", "", std::nullopt},
      {"no such line", "% no referral here\nstatus: ACTIVE\n", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(extract_referral(c.answer), c.host) << c.name;
}

TEST(ReferralNamesNoServer, OnlyAnEmptyFirstReferralLine) {
  struct Case {
    const char* name;
    const char* answer;
    bool names_no_server;
  };
  // The result is true when the trimmed line is just its six-character prefix.
  // "refer:whois.arin.net" is longer, so it counts as naming a server, although extract_referral
  // finds no host in it.
  const Case cases[] = {
      {"empty whois line of a TLD without WHOIS",
       "domain:       DEV\n\nwhois:\n\nstatus:       ACTIVE\n", true},
      {"blanks after the prefix", "whois:   \t\r\n", true},
      {"bare refer before a whois line", "refer:\nwhois: whois.arin.net\n", true},
      {"a server named", "whois:        whois.nic.example\n", false},
      {"a server named without a blank", "refer:whois.arin.net\n", false},
      {"refer before an empty whois line", "refer: whois.ripe.net\nwhois:\n", false},
      {"no referral line at all", "% This query returned 0 objects.\n", false},
      {"nothing", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(referral_names_no_server(c.answer), c.names_no_server) << c.name;
  }
}

TEST(ExtractReferral, RealIanaAnswers) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"iana-ipv4.txt", "whois.apnic.net"},           {"iana-asn.txt", "whois.lacnic.net"},
      {"iana-tld-com.txt", "whois.verisign-grs.com"},  // whois: line only
      {"iana-chain-live.txt", "whois.nic.live"},      {"iana-nomatch.txt", std::nullopt},
  };
  // The file name is added to each check, since the rows have no other name.
  for (const auto& [file, host] : cases) {
    const auto answer = test_support::read_shared_fixture(std::string("whois/") + file);
    ASSERT_TRUE(answer) << file;
    EXPECT_EQ(extract_referral(*answer), host) << file;
  }
}

// Each server has a host of its own, so a wrong choice shows in the comparison. The default
// referral port stays unset, which a later test relies on.
BuiltinServers servers() {
  BuiltinServers s;
  s.iana_host = "iana.test";
  s.default_referral_host = "ripe.test";
  s.radb_host = "radb.test";
  s.dn42_host = "dn42.test";
  s.bgptools_host = "bgp.test";
  s.bgptools_name = "bgp.tools";
  return s;
}

TEST(SelectServer, FirstRuleThatAppliesWins) {
  struct Case {
    const char* name;
    Cli cli;
    std::map<std::string, std::string> env;
    WhoisServer expected;
  };
  auto cli = [](std::string domain) {
    Cli c;
    c.domain = std::move(domain);
    return c;
  };
  // Two rules apply at once here. The expected port 43 also shows that the 4343 given for the
  // custom server does not carry over to DN42.
  Cli dn42_and_server = cli("x");
  dn42_and_server.dn42 = true;
  dn42_and_server.server = "s.test";
  dn42_and_server.port = 4343;
  Cli bgp_and_server = cli("x");
  bgp_and_server.bgptools = true;
  bgp_and_server.server = "s.test";
  // Used together with WHOIS_SERVER in the table, to show that the command line goes before the
  // environment.
  Cli server = cli("x");
  server.server = "s.test";
  server.port = 4343;
  // Without a host in the environment this port has no effect; with one it becomes the custom
  // server's port.
  Cli port_only = cli("x");
  port_only.port = 4343;

  const Case cases[] = {
      {"iana by default", cli("example.com"), {}, WhoisServer{"iana.test", "IANA", 43}},
      {"port does not move iana", port_only, {}, WhoisServer{"iana.test", "IANA", 43}},
      {"dn42 asn", cli("as4242420000"), {}, WhoisServer{"dn42.test", "DN42", 43}},
      {"dn42 beats server", dn42_and_server, {}, WhoisServer{"dn42.test", "DN42", 43}},
      {"bgptools beats server", bgp_and_server, {}, WhoisServer{"bgp.test", "bgp.tools", 43}},
      {"server with port",
       server,
       {{"WHOIS_SERVER", "env.test"}},
       WhoisServer{"s.test", "Custom", 4343}},
      {"environment with port",
       port_only,
       {{"WHOIS_SERVER", "env.test"}},
       WhoisServer{"env.test", "Custom", 4343}},
      {"empty environment value", cli("x"), {{"WHOIS_SERVER", ""}}, WhoisServer{"", "Custom", 43}},
      {"environment value untrimmed",
       cli("x"),
       {{"WHOIS_SERVER", " e.test "}},
       WhoisServer{" e.test ", "Custom", 43}},
  };
  for (const auto& c : cases) {
    // A variable that is set but empty comes back as an empty string, not as nullopt. The two lead
    // to different servers: the empty value selects a custom server with an empty host, the
    // missing one IANA.
    const EnvLookup env = [&](const char* name) -> std::optional<std::string> {
      auto found = c.env.find(name);
      if (found == c.env.end()) return std::nullopt;
      return found->second;
    };
    EXPECT_EQ(select_server(c.cli, servers(), env), c.expected) << c.name;
  }
}

TEST(UsePlainPath, OnlyWithoutServerColourAndWithoutRendering) {
  struct Case {
    bool no_server_color, markdown, images, plain;
  };
  // The columns are no_server_color, markdown, images and the expected result. Starting from the
  // one plain row, turning on either kind of rendering makes the result false.
  const Case cases[] = {
      {false, false, false, false}, {true, false, false, true}, {true, true, false, false},
      {true, false, true, false},   {false, true, true, false},
  };
  for (const auto& c : cases) {
    Cli cli;
    cli.no_server_color = c.no_server_color;
    cli.markdown = c.markdown;
    cli.images = c.images;
    EXPECT_EQ(use_plain_path(cli), c.plain);
  }
}

TEST(LookupSettings, PrefersTheMtfSchemeOnlyWithItsSwitch) {
  Cli cli;
  // Without the switch no scheme is named at all, rather than a default one.
  EXPECT_EQ(lookup_settings(cli, servers()).rendering.preferred_scheme, std::nullopt);
  cli.mtf = true;
  cli.markdown = true;
  const LookupSettings settings = lookup_settings(cli, servers());
  EXPECT_EQ(settings.rendering.preferred_scheme, "mtf");
  EXPECT_TRUE(settings.rendering.markdown);
  EXPECT_FALSE(settings.rendering.images);
  EXPECT_EQ(settings.default_referral_host, "ripe.test");
  EXPECT_EQ(settings.default_referral_port, std::nullopt);
}

// The previous test expects no port when the servers give none; this one expects a given port to
// arrive unchanged.
TEST(LookupSettings, CarriesThePortOfTheDefaultReferral) {
  BuiltinServers with_port = servers();
  with_port.default_referral_port = 4302;
  EXPECT_EQ(lookup_settings(Cli{}, with_port).default_referral_port, 4302);
}

TEST(LookupSettings, OneDeadlineForTheRunAtTheUsersBound) {
  Cli cli;
  cli.timeout = std::chrono::seconds(7);
  // The clock is read on both sides of the call because the exact start is unknown. The deadline
  // must then lie between the first reading plus 7 seconds and the second plus 7 seconds, however
  // slow the machine is.
  const auto before = std::chrono::steady_clock::now();
  const LookupSettings settings = lookup_settings(cli, servers());
  const auto after = std::chrono::steady_clock::now();
  EXPECT_EQ(settings.deadline.bound, std::chrono::seconds(7));
  EXPECT_GE(settings.deadline.at, before + std::chrono::seconds(7));
  EXPECT_LE(settings.deadline.at, after + std::chrono::seconds(7));
}

}  // namespace
}  // namespace regscope
