#pragma once

// What each road and the output stages take from the command line: the
// parsed `Cli` goes no further than main.

#include "main/cli.hpp"
#include "main/output_pipeline.hpp"
#include "query/parsed_query.hpp"
#include "rdap/rdap_lookup.hpp"
#include "rdap/rdap_query.hpp"
#include "session/session.hpp"
#include "text/environment.hpp"
#include "whois/builtin_servers.hpp"
#include "whois/whois_lookup.hpp"

namespace regscope {

// How the object is read: names of domains and name servers are
// converted, what is asked for as another class goes as typed.
ObjectForm object_form(RdapType type);

// What every lookup of the run shares. A proxy variable that names no
// proxy is the user's to fix, as a wrong option is.
Result<SessionSettings> session_settings(const Cli& cli, const EnvLookup& env);

WhoisLookupSettings whois_lookup_settings(const Cli& cli, const BuiltinServers& servers,
                                          const EnvLookup& env);

// The bootstrap registry's base URL: REGSCOPE_RDAP_BOOTSTRAP when set and
// not empty, else IANA's.
std::string rdap_bootstrap_base(const EnvLookup& env);

RdapSettings rdap_settings(const Cli& cli, const EnvLookup& env);

OutputOptions output_options(const Cli& cli);

}  // namespace regscope
