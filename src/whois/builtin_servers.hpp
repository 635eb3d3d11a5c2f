#pragma once

// The built-in WHOIS servers. Each has a default host on port 43 and an
// environment override (REGSCOPE_*_HOST, HOST or HOST:PORT), so tests,
// mirrors and offline demos can point them elsewhere.

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/whois_server.hpp"
#include "text/environment.hpp"

namespace regscope {

struct BuiltinServers {
  std::string iana_host;
  std::string default_referral_host;  // RIPE NCC: used when IANA names no registry
  std::string radb_host;
  std::string dn42_host;
  std::string bgptools_host;
  std::string bgptools_name;  // display name, the label of its entry
  uint16_t iana_port = WHOIS_PORT;
  // None: the port of the IANA entry, as for any server IANA refers to.
  std::optional<uint16_t> default_referral_port;
  uint16_t radb_port = WHOIS_PORT;
  uint16_t dn42_port = WHOIS_PORT;
  uint16_t bgptools_port = WHOIS_PORT;

  // The defaults, with the environment's overrides applied.
  static BuiltinServers from_environment(const EnvLookup& env);

  WhoisServer iana() const {
    return WhoisServer::builtin(iana_host, "IANA", iana_port, ServerRole::Iana);
  }
  WhoisServer radb() const { return WhoisServer::builtin(radb_host, "RADB", radb_port); }
  WhoisServer dn42() const { return WhoisServer::builtin(dn42_host, "DN42", dn42_port); }
  WhoisServer bgptools() const {
    return WhoisServer::builtin(bgptools_host, bgptools_name, bgptools_port);
  }
};

}  // namespace regscope
