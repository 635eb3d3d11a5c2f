/*
 * Turns argv into a `Cli`, or into the text and status with which the run ends. Each row of
 * OPTION_TABLE is declared to a CLI11 parser, and the type of the row's target picks the overload
 * that binds it. Values that need converting are parsed as texts first and reach the `Cli` only
 * through `finish`, so that call must follow a successful parse. Help, version and usage errors
 * leave the parser as exceptions and come back as a `CliExit`; nothing here prints or exits.
 */
#include "main/cli.hpp"

#include <CLI/CLI.hpp>

#include <deque>
#include <functional>
#include <sstream>
#include <vector>

#include "main/exit_status.hpp"
#include "main/failure_report.hpp"
#include "protocol/proxy_url.hpp"
#include "rdap/rdap_query.hpp"
#include "text/text.hpp"
#include "whois/host_port.hpp"

namespace regscope {
namespace {

constexpr const char* ABOUT = "A simple WHOIS query tool with advanced features";

// Port values are decimal only: the parser's own integer reading would take
// "0x2B" or "010" (octal) as well.
std::string check_port(const std::string& text) {
  if (!parse_port(text)) return "Value " + text + " is not a port number from 0 to 65535";
  return {};
}

// Decimal seconds from 1 to MAX_TIMEOUT: none would wait for nothing, and
// more would let a dead server hold the terminal for hours.
std::string check_seconds(const std::string& text) {
  const std::string max = std::to_string(MAX_TIMEOUT.count());
  // The length test stands before std::stoul, so a long run of digits is refused by size and
  // cannot make it throw. With a maximum of 3600, "99999" fails on its length and "4000" on its
  // value, while "0010" passes as 10.
  if (text.empty() || text.size() > max.size() ||
      text.find_first_not_of("0123456789") != std::string::npos || std::stoul(text) == 0 ||
      std::stoul(text) > static_cast<unsigned long>(MAX_TIMEOUT.count())) {
    return "Value " + text + " is not a number of seconds from 1 to " + max;
  }
  return {};
}

// Declares the rows to the parser. Values that need converting after the
// parse are read into texts kept here, then moved into `Cli` by `finish`.
class Declarations {
 public:
  // Keeps references only: the parser, the `Cli` and the servers must outlive this object.
  Declarations(CLI::App& app, Cli& cli, const BuiltinServers& servers)
      : app_(app), cli_(cli), servers_(servers) {}

  void declare(const OptionRow& row) {
    // Overload resolution inside the lambda picks the `declare` for the target's type, so a new
    // alternative in OptionTarget does not compile until an overload takes it.
    CLI::Option* option = std::visit([&](auto field) { return declare(row, field); }, row.target);
    if (row.required) option->required();
    // CLI11 leaves an option with an empty group name out of the help but still parses it.
    if (row.hidden) option->group("");
    if (row.check) option->check(CLI::Validator(row.check, "", ""));
  }

  void finish() {
    for (const auto& step : finish_) step();
  }

 private:
  std::string name(const OptionRow& row) const { return std::string(row.names); }
  std::string help(const OptionRow& row) const { return option_help(row, servers_); }

  CLI::Option* declare(const OptionRow& row, std::string Cli::*field) {
    return app_.add_option(name(row), cli_.*field, help(row))
        ->type_name(std::string(row.value_name));
  }

  CLI::Option* declare(const OptionRow& row, std::optional<std::string> Cli::*field) {
    std::string& text = texts_.emplace_back();
    CLI::Option* option =
        app_.add_option(name(row), text, help(row))->type_name(std::string(row.value_name));
    // `*option` is true only when the option was given, so an option left out keeps the field
    // unset, and one given with an empty value sets it to an empty text.
    finish_.push_back([this, option, field, &text] {
      if (*option) cli_.*field = text;
    });
    return option;
  }

  CLI::Option* declare(const OptionRow& row, uint16_t Cli::*field) {
    // The text starts as the field's default, "43", which capture_default_str then shows in the
    // help. With the option absent, the queued step converts the same text back, so the field
    // keeps its value.
    std::string& text = texts_.emplace_back(std::to_string(cli_.*field));
    // check_port lets only port numbers through.
    finish_.push_back([this, field, &text] { cli_.*field = parse_port(text).value_or(0); });
    return app_.add_option(name(row), text, help(row))
        ->type_name(std::string(row.value_name))
        ->capture_default_str()
        ->check(CLI::Validator(check_port, "", "port"));
  }

  CLI::Option* declare(const OptionRow& row, std::chrono::seconds Cli::*field) {
    std::string& text = texts_.emplace_back(std::to_string((cli_.*field).count()));
    // std::stoul gets digits here: a given text has passed check_seconds, and otherwise the text
    // is the field's own default.
    finish_.push_back(
        [this, field, &text] { cli_.*field = std::chrono::seconds(std::stoul(text)); });
    return app_.add_option(name(row), text, help(row))
        ->type_name(std::string(row.value_name))
        ->capture_default_str()
        ->check(CLI::Validator(check_seconds, "", "seconds"));
  }

  CLI::Option* declare(const OptionRow& row, bool Cli::*field) {
    return app_.add_flag(name(row), cli_.*field, help(row));
  }

  CLI::Option* declare(const OptionRow& row, HelpSwitch) {
    return app_.set_help_flag(name(row), help(row));
  }

  CLI::Option* declare(const OptionRow& row, VersionSwitch) {
    return app_.set_version_flag(name(row), std::string(PROGRAM_NAME) + " " + PROGRAM_VERSION,
                                 help(row));
  }

  CLI::App& app_;
  Cli& cli_;
  const BuiltinServers& servers_;
  std::deque<std::string> texts_;  // stable addresses for the parser
  // Each step refers to the `Cli` and to an element of `texts_`, so no text may be removed before
  // `finish` has run.
  std::vector<std::function<void()>> finish_;
};

}  // namespace

std::string dn42_help(const BuiltinServers& servers) {
  return "Query DN42 information from " + servers.dn42_host;
}

std::string bgptools_help(const BuiltinServers& servers) {
  return "Query from " + servers.bgptools_host;
}

std::vector<std::string_view> rdap_type_choices() {
  std::vector<std::string_view> names;
  for (const auto& [name, type] : RDAP_TYPE_NAMES) names.push_back(name);
  return names;
}

std::string check_rdap_type(const std::string& text) {
  // RdapType::Any stands for "no such class" here, so a text that resolves to it is refused.
  if (rdap_type_named(text) != RdapType::Any) return {};
  std::string names;
  for (std::string_view name : rdap_type_choices()) {
    names += names.empty() ? "" : ", ";
    names += name;
  }
  return "Value " + text + " is not an RDAP object class: " + names;
}

std::string check_proxy_url(const std::string& text) {
  if (text.empty()) return {};
  auto proxy = parse_proxy_url(text);
  return proxy ? std::string() : proxy.error().message;
}

std::string option_help(const OptionRow& row, const BuiltinServers& servers) {
  if (const auto* text = std::get_if<std::string_view>(&row.help)) return std::string(*text);
  return std::get<std::string (*)(const BuiltinServers&)>(row.help)(servers);
}

std::variant<Cli, CliExit> parse_cli(int argc, const char* const* argv,
                                     const BuiltinServers& servers) {
  Cli cli;
  CLI::App app{ABOUT, PROGRAM_NAME};
  auto formatter = std::make_shared<CLI::Formatter>();
  formatter->column_width(24);
  app.formatter(formatter);
  app.failure_message([formatter](const CLI::App* command, const CLI::Error& error) {
    return std::string(failure_headline(Failure::Usage)) + ": " + error.what() + "\n\n" +
           formatter->make_usage(command, PROGRAM_NAME) + "\nFor more information, try '--help'.\n";
  });

  Declarations declarations(app, cli, servers);
  for (const OptionRow& row : OPTION_TABLE) declarations.declare(row);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // CLI11 throws for help and version too. `exit` writes those to `out` with status Success, and
    // failures to `err` through the failure_message set above; its various failure codes all
    // become EXIT_USAGE.
    std::ostringstream out;
    std::ostringstream err;
    const int parser_status = app.exit(error, out, err);
    const bool success = parser_status == static_cast<int>(CLI::ExitCodes::Success);
    return CliExit{success ? EXIT_OK : EXIT_USAGE, out.str(), err.str()};
  }
  declarations.finish();
  return cli;
}

}  // namespace regscope
