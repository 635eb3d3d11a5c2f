#include "main/cli.hpp"

#include <CLI/CLI.hpp>

#include <sstream>

#include "text/text.hpp"

namespace regscope {
namespace {

constexpr const char* ABOUT = "A simple WHOIS query tool with advanced features";
constexpr int USAGE_ERROR_STATUS = 2;

// The switches, in the order of the help listing. A help text of nullptr is
// filled from the configured hosts below.
struct SwitchSpec {
  const char* flags;
  bool Cli::*field;
  const char* help;
  bool hidden;
};

constexpr SwitchSpec SWITCHES[] = {
    {"-v,--verbose", &Cli::verbose, "Display verbose output", false},
    {"--42", &Cli::dn42, nullptr, false},
    {"--bgptools", &Cli::bgptools, nullptr, false},
    {"--no-color", &Cli::no_color, "Disable colored output", false},
    {"--mtf", &Cli::mtf, "Easter egg: MTF flag colors (hidden option)", true},
    {"--no-hyperlinks", &Cli::no_hyperlinks,
     "Disable clickable hyperlinks for RIR database results", false},
    {"--no-server-color", &Cli::no_server_color,
     "Disable server-side coloring and use client-side only", false},
    {"--markdown", &Cli::markdown, "Request Markdown-formatted output from server", false},
    {"--images", &Cli::images, "Enable inline image display in terminal", false},
    {"--rdap", &Cli::rdap, "Query RDAP (JSON over HTTPS) instead of WHOIS", false},
};

std::string switch_help(const SwitchSpec& spec, const BuiltinServers& servers) {
  if (spec.help) return spec.help;
  if (spec.field == &Cli::dn42) return "Query DN42 information from " + servers.dn42_host;
  return "Query from " + servers.bgptools_host;
}

// Port values are decimal only: the parser's own integer reading would take
// "0x2B" or "010" (octal) as well.
std::string check_port(const std::string& text) {
  if (text.empty() || text.size() > 5 ||
      text.find_first_not_of("0123456789") != std::string::npos || std::stoul(text) > 65535) {
    return "Value " + text + " is not a port number from 0 to 65535";
  }
  return {};
}

}  // namespace

bool Cli::is_dn42() const {
  return dn42 || starts_with(to_upper(domain), "AS42424");
}

std::variant<Cli, CliExit> parse_cli(int argc, const char* const* argv,
                                     const BuiltinServers& servers) {
  Cli cli;
  std::string port_text = "43";
  std::string server;

  CLI::App app{ABOUT, PROGRAM_NAME};
  app.set_help_flag("-h,--help", "Print help");
  app.set_version_flag("-V,--version", std::string(PROGRAM_NAME) + " " + PROGRAM_VERSION,
                       "Print version");
  auto formatter = std::make_shared<CLI::Formatter>();
  formatter->column_width(24);
  app.formatter(formatter);
  app.failure_message([formatter](const CLI::App* command, const CLI::Error& error) {
    return "error: " + std::string(error.what()) + "\n\n" +
           formatter->make_usage(command, PROGRAM_NAME) + "\nFor more information, try '--help'.\n";
  });

  app.add_option("DOMAIN", cli.domain, "Domain name or IP address to query")
      ->required()
      ->type_name("");
  auto* server_option =
      app.add_option("-s,--server", server, "WHOIS server to use (bypasses IANA lookup)")
          ->type_name("SERVER");
  app.add_option("-p,--port", port_text, "Port number to use")
      ->type_name("PORT")
      ->capture_default_str()
      ->check(CLI::Validator(check_port, "", "port"));
  for (const auto& spec : SWITCHES) {
    auto* flag = app.add_flag(spec.flags, cli.*spec.field, switch_help(spec, servers));
    if (spec.hidden) flag->group("");
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    std::ostringstream out;
    std::ostringstream err;
    const int parser_status = app.exit(error, out, err);
    const bool success = parser_status == static_cast<int>(CLI::ExitCodes::Success);
    return CliExit{success ? 0 : USAGE_ERROR_STATUS, out.str(), err.str()};
  }

  if (*server_option) cli.server = server;
  cli.port = static_cast<uint16_t>(std::stoul(port_text));
  return cli;
}

}  // namespace regscope
