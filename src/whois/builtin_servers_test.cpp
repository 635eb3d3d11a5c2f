/*
 * Checks how the built-in servers come out of the environment: defaults, empty variables, and
 * hosts with and without a port. Each test passes a map to from, which wraps it as the lookup
 * function, so the real environment plays no part. The results are compared mostly as complete
 * WhoisServer values, which covers label, port and role together.
 */
#include "whois/builtin_servers.hpp"

#include <gtest/gtest.h>

#include <map>

namespace regscope {
namespace {

// The lookup refers to the map by reference; that holds because from_environment is done with it
// before this function returns.
BuiltinServers from(std::map<std::string, std::string> variables) {
  return BuiltinServers::from_environment([&](const char* name) -> std::optional<std::string> {
    auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  });
}

TEST(BuiltinServers, DefaultsOnPort43) {
  const BuiltinServers servers = from({});
  EXPECT_EQ(servers.iana(), (WhoisServer{"whois.iana.org", "IANA", 43, ServerRole::Iana}));
  EXPECT_EQ(servers.radb(), (WhoisServer{"whois.radb.net", "RADB", 43}));
  EXPECT_EQ(servers.dn42(), (WhoisServer{"whois.dn42", "DN42", 43}));
  EXPECT_EQ(servers.bgptools(), (WhoisServer{"bgp.tools", "bgp.tools", 43}));
  EXPECT_EQ(servers.default_referral_host, "whois.ripe.net");
  EXPECT_EQ(servers.default_referral_port, std::nullopt);
}

TEST(BuiltinServers, EmptyVariableMeansTheDefault) {
  const BuiltinServers servers = from({{"REGSCOPE_IANA_HOST", ""}});
  EXPECT_EQ(servers.iana(), (WhoisServer{"whois.iana.org", "IANA", 43, ServerRole::Iana}));
}

TEST(BuiltinServers, EachVariableTakesAHostAndAPort) {
  const BuiltinServers servers = from({
      {"REGSCOPE_IANA_HOST", "127.0.0.2:4301"},
      {"REGSCOPE_DEFAULT_REFERRAL_HOST", "[::1]:4302"},
      {"REGSCOPE_RADB_HOST", "radb.test:4303"},
      {"REGSCOPE_DN42_HOST", "dn42.test:4304"},
      {"REGSCOPE_BGPTOOLS_HOST", "bgp.test:4305"},
  });
  EXPECT_EQ(servers.iana(), (WhoisServer{"127.0.0.2", "IANA", 4301, ServerRole::Iana}));
  // The brackets only separate the address from the port and are not kept.
  EXPECT_EQ(servers.default_referral_host, "::1");
  EXPECT_EQ(servers.default_referral_port, 4302);
  EXPECT_EQ(servers.radb(), (WhoisServer{"radb.test", "RADB", 4303}));
  EXPECT_EQ(servers.dn42(), (WhoisServer{"dn42.test", "DN42", 4304}));
  // The override changes host and port, but the label remains "bgp.tools".
  EXPECT_EQ(servers.bgptools(), (WhoisServer{"bgp.test", "bgp.tools", 4305}));
}

TEST(BuiltinServers, AHostAloneKeepsPort43) {
  const BuiltinServers servers = from({
      {"REGSCOPE_IANA_HOST", "iana.test"},
      {"REGSCOPE_DEFAULT_REFERRAL_HOST", "ripe.test"},
      {"REGSCOPE_RADB_HOST", "2001:db8::43"},
  });
  EXPECT_EQ(servers.iana(), (WhoisServer{"iana.test", "IANA", 43, ServerRole::Iana}));
  EXPECT_EQ(servers.default_referral_host, "ripe.test");
  // No port is recorded here rather than 43, so referred_server can use the port of the IANA
  // entry.
  EXPECT_EQ(servers.default_referral_port, std::nullopt);
  // With more than one colon the text is a bare IPv6 literal, so its last group, 43, is not read
  // as a port.
  EXPECT_EQ(servers.radb(), (WhoisServer{"2001:db8::43", "RADB", 43}));
}

}  // namespace
}  // namespace regscope
