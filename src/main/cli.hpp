#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "whois/builtin_servers.hpp"
#include "whois/query_run.hpp"

namespace regscope {

inline constexpr const char* PROGRAM_NAME = "regscope";
inline constexpr const char* PROGRAM_VERSION = REGSCOPE_VERSION;

// The most that --timeout may ask: an hour, which no lookup needs.
inline constexpr std::chrono::seconds MAX_TIMEOUT{3600};

// The parsed command line, built once and never changed.
struct Cli {
  std::string query;  // a domain, an address, an AS number or any other object
  std::optional<std::string> server;
  uint16_t port = 43;
  bool verbose = false;
  bool dn42 = false;
  bool bgptools = false;
  bool no_color = false;
  bool mtf = false;
  bool no_hyperlinks = false;
  bool no_server_color = false;
  bool markdown = false;
  bool images = false;
  bool rdap = false;
  bool no_rdap = false;
  std::optional<std::string> rdap_type;  // one of RDAP_TYPE_NAMES; implies rdap
  bool follow = false;
  bool json = false;
  bool no_cache = false;
  std::chrono::seconds timeout = DEFAULT_LOOKUP_TIMEOUT;
};

// The field an option fills; its type says how the option is read: a
// required text, an optional text, a port number, a switch or a number of
// seconds.
using OptionTarget = std::variant<std::string Cli::*, std::optional<std::string> Cli::*,
                                  uint16_t Cli::*, bool Cli::*, std::chrono::seconds Cli::*>;

// A help text as it stands, or one made from the configured hosts.
using OptionHelp = std::variant<std::string_view, std::string (*)(const BuiltinServers&)>;

// One option of the command line.
struct OptionRow {
  std::string_view names;  // "DOMAIN" for the positional value, else "-s,--server"
  OptionTarget target;
  OptionHelp help;
  std::string_view value_name = {};  // shown after the names; none for switches
  bool required = false;
  bool hidden = false;  // accepted, yet left out of the help
  // Checks a value: an error message, or empty when the value is accepted.
  std::string (*check)(const std::string&) = nullptr;
};

std::string dn42_help(const BuiltinServers& servers);
std::string check_rdap_type(const std::string& text);
std::string bgptools_help(const BuiltinServers& servers);

// Every option, in the order of the help listing.
inline constexpr OptionRow OPTION_TABLE[] = {
    {.names = "DOMAIN",
     .target = &Cli::query,
     .help = "Domain name or IP address to query",
     .required = true},
    {.names = "-s,--server",
     .target = &Cli::server,
     .help = "WHOIS server to use (bypasses IANA lookup)",
     .value_name = "SERVER"},
    {.names = "-p,--port",
     .target = &Cli::port,
     .help = "Port number to use",
     .value_name = "PORT"},
    {.names = "-v,--verbose", .target = &Cli::verbose, .help = "Display verbose output"},
    {.names = "--42", .target = &Cli::dn42, .help = dn42_help},
    {.names = "--bgptools", .target = &Cli::bgptools, .help = bgptools_help},
    {.names = "--no-color", .target = &Cli::no_color, .help = "Disable colored output"},
    {.names = "--mtf",
     .target = &Cli::mtf,
     .help = "Easter egg: MTF flag colors (hidden option)",
     .hidden = true},
    {.names = "--no-hyperlinks",
     .target = &Cli::no_hyperlinks,
     .help = "Disable clickable hyperlinks for RIR database results"},
    {.names = "--no-server-color",
     .target = &Cli::no_server_color,
     .help = "Disable server-side coloring and use client-side only"},
    {.names = "--markdown",
     .target = &Cli::markdown,
     .help = "Request Markdown-formatted output from server"},
    {.names = "--images",
     .target = &Cli::images,
     .help = "Enable inline image display in terminal"},
    {.names = "--rdap",
     .target = &Cli::rdap,
     .help = "Query RDAP (JSON over HTTPS) instead of WHOIS"},
    {.names = "--no-rdap",
     .target = &Cli::no_rdap,
     .help = "Keep to WHOIS, never turning to RDAP by itself"},
    {.names = "--rdap-type",
     .target = &Cli::rdap_type,
     .help = "Look up this RDAP object class: domain, nameserver, entity, ip or autnum "
             "(implies --rdap)",
     .value_name = "TYPE",
     .check = check_rdap_type},
    {.names = "--follow",
     .target = &Cli::follow,
     .help = "Follow a referral in the answer to one more WHOIS server"},
    {.names = "--json",
     .target = &Cli::json,
     .help = "Print one JSON document: the answers and the fields found in them"},
    {.names = "--no-cache", .target = &Cli::no_cache, .help = "Neither read nor write the cache"},
    {.names = "--timeout",
     .target = &Cli::timeout,
     .help = "Most seconds a lookup may take in all (1-3600)",
     .value_name = "SECONDS"},
};

// The help text of a row, with the configured hosts filled in.
std::string option_help(const OptionRow& row, const BuiltinServers& servers);

// Help, version or a usage error: what to print and the exit status.
struct CliExit {
  int status = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error
};

// Parses the arguments (argv[0] is the program's path).
std::variant<Cli, CliExit> parse_cli(int argc, const char* const* argv,
                                     const BuiltinServers& servers);

}  // namespace regscope
