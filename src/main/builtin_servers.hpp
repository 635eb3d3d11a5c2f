#pragma once

// Host names of the built-in WHOIS servers. Each has a default and an
// environment override (REGSCOPE_*_HOST), so tests, mirrors and offline
// demos can point them elsewhere. Built-in and referred servers always use
// port 43.

#include <string>

#include "protocol/whois_server.hpp"

namespace regscope {

struct BuiltinServers {
  std::string iana_host;
  std::string default_referral_host;  // RIPE NCC: used when IANA names no registry
  std::string radb_host;
  std::string dn42_host;
  std::string bgptools_host;
  std::string bgptools_name;  // display name, the label of its entry

  // The defaults, with the environment's overrides applied.
  static BuiltinServers from_environment();

  WhoisServer iana() const { return WhoisServer::builtin(iana_host, "IANA"); }
  WhoisServer radb() const { return WhoisServer::builtin(radb_host, "RADB"); }
  WhoisServer dn42() const { return WhoisServer::builtin(dn42_host, "DN42"); }
  WhoisServer bgptools() const { return WhoisServer::builtin(bgptools_host, bgptools_name); }
};

}  // namespace regscope
