/*
 * Checks how whois_lookup_settings and rdap_bootstrap_base turn switches and variables into
 * settings. Environments are lambdas over fixed values and the hosts are made-up names, so the
 * results do not depend on the variables of the machine that runs the tests.
 */
#include "main/cli_settings.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace regscope {
namespace {

// Built by hand and not with from_environment, which would let REGSCOPE_*_HOST overrides into the
// expectations. Hosts not set here stay empty.
BuiltinServers servers() {
  BuiltinServers s;
  s.iana_host = "iana.test";
  s.default_referral_host = "ripe.test";
  return s;
}

EnvLookup no_environment() {
  return [](const char*) { return std::optional<std::string>(); };
}

// What the exchange is told to do: the plain query only when the user
// turned server colour off and asked for nothing the server must render.
TEST(WhoisLookupSettings, AsksThePlainQueryOnlyWithoutServerColourAndRendering) {
  struct Case {
    const char* name;
    bool no_server_color, markdown, images;
    bool plain;
  };
  // Just one row expects a plain exchange. The first shows that asking for no rendering is not
  // enough, and the next two that either request cancels the effect of the switch.
  const Case cases[] = {
      {"the default", false, false, false, false},
      {"server colour off", true, false, false, true},
      {"server colour off, Markdown asked for", true, true, false, false},
      {"server colour off, images asked for", true, false, true, false},
      {"Markdown and images", false, true, true, false},
  };
  for (const auto& c : cases) {
    Cli cli;
    cli.no_server_color = c.no_server_color;
    cli.markdown = c.markdown;
    cli.images = c.images;
    const LookupSettings exchange =
        whois_lookup_settings(cli, servers(), no_environment()).exchange;
    // The rendering flags are compared too, since they must arrive unchanged whichever way `plain`
    // turns out.
    EXPECT_EQ(exchange.plain, c.plain) << c.name;
    EXPECT_EQ(exchange.rendering.markdown, c.markdown) << c.name;
    EXPECT_EQ(exchange.rendering.images, c.images) << c.name;
  }
}

TEST(WhoisLookupSettings, PrefersTheMtfSchemeOnlyWithItsSwitch) {
  Cli cli;
  EXPECT_EQ(
      whois_lookup_settings(cli, servers(), no_environment()).exchange.rendering.preferred_scheme,
      std::nullopt);
  cli.mtf = true;
  // Markdown is on and images stay off, so swapping the two flags would fail the checks below.
  cli.markdown = true;
  const LookupSettings settings = whois_lookup_settings(cli, servers(), no_environment()).exchange;
  EXPECT_EQ(settings.rendering.preferred_scheme, "mtf");
  EXPECT_TRUE(settings.rendering.markdown);
  EXPECT_FALSE(settings.rendering.images);
  EXPECT_EQ(settings.default_referral_host, "ripe.test");
  // servers() names no port, so none may be made up here, not even the default 43 of `Cli`.
  EXPECT_EQ(settings.default_referral_port, std::nullopt);
}

TEST(WhoisLookupSettings, CarriesThePortOfTheDefaultReferral) {
  BuiltinServers with_port = servers();
  with_port.default_referral_port = 4302;
  EXPECT_EQ(
      whois_lookup_settings(Cli{}, with_port, no_environment()).exchange.default_referral_port,
      4302);
}

TEST(WhoisLookupSettings, TakesTheEnvironmentServerAsItStands) {
  const auto with = [](std::optional<std::string> value) {
    return whois_lookup_settings(Cli{}, servers(),
                                 [value](const char* name) {
                                   // Answers to one name only: reading another variable would give
                                   // nullopt and fail the last two checks.
                                   return std::string(name) == "WHOIS_SERVER" ? value
                                                                              : std::nullopt;
                                 })
        .environment_server;
  };
  EXPECT_EQ(with(std::nullopt), std::nullopt);
  EXPECT_EQ(with(""), "");
  // The blanks must survive, which shows that nothing is trimmed on the way.
  EXPECT_EQ(with(" e.test "), " e.test ");
}

TEST(RdapBootstrapBase, EnvironmentOverridesIana) {
  const auto with = [](std::optional<std::string> value) {
    return rdap_bootstrap_base([value](const char* name) {
      return std::string(name) == "REGSCOPE_RDAP_BOOTSTRAP" ? value : std::nullopt;
    });
  };
  EXPECT_EQ(with(std::nullopt), "https://data.iana.org/rdap/");
  // An empty variable counts as unset here, unlike WHOIS_SERVER above, whose empty value is kept.
  EXPECT_EQ(with(""), "https://data.iana.org/rdap/");
  EXPECT_EQ(with("http://127.0.0.1:8080/mirror/"), "http://127.0.0.1:8080/mirror/");
}

}  // namespace
}  // namespace regscope
