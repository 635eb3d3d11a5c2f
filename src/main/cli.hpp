#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "main/builtin_servers.hpp"

namespace regscope {

inline constexpr const char* PROGRAM_NAME = "regscope";
inline constexpr const char* PROGRAM_VERSION = REGSCOPE_VERSION;

// The parsed command line, built once and never changed.
struct Cli {
  std::string domain;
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

  // The DN42 switch, or a DN42 AS number ("AS42424...", any letter case).
  bool is_dn42() const;
};

// Help, version or a usage error: what to print and the exit status.
struct CliExit {
  int status = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error
};

// Parses the arguments (argv[0] is the program's path). The help texts of
// --42 and --bgptools name the configured hosts.
std::variant<Cli, CliExit> parse_cli(int argc, const char* const* argv,
                                     const BuiltinServers& servers);

}  // namespace regscope
