#pragma once

// The --json road of the run: the same lookups as the text roads, then one
// JSON document on standard output instead of the output stages. The
// verbose log goes to standard error so that standard output holds only
// the document.

#include <iosfwd>

#include "main/cli.hpp"
#include "rdap/http_client.hpp"
#include "text/environment.hpp"
#include "whois/builtin_servers.hpp"

namespace regscope {

// Runs the lookup `cli` asks for and prints its document; returns the exit
// status. A failed query prints the text road's message on `err` and
// returns 1 with no document, as does an empty answer.
int run_json_query(const Cli& cli, const BuiltinServers& servers, const EnvLookup& env,
                   HttpClient& client, std::ostream& out, std::ostream& err);

// The same, with libcurl for RDAP.
int run_json_query(const Cli& cli, const BuiltinServers& servers, const EnvLookup& env,
                   std::ostream& out, std::ostream& err);

}  // namespace regscope
