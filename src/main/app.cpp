#include "main/app.hpp"

#include <optional>
#include <ostream>

#include <unistd.h>

#include "main/cli.hpp"
#include "main/exit_status.hpp"
#include "main/failure_report.hpp"
#include "main/output_file.hpp"
#include "main/output_format.hpp"
#include "main/road_choice.hpp"
#include "protocol/proxy_route.hpp"
#include "query/parsed_query.hpp"
#include "rdap/rdap_query.hpp"
#include "style/color_switch.hpp"

namespace regscope {
namespace {

// Names of domains and name servers are converted; what is asked for as
// another class goes as typed.
ObjectForm object_form(RdapType type) {
  switch (type) {
    case RdapType::Any:
      return ObjectForm::ByForm;
    case RdapType::Domain:
    case RdapType::Nameserver:
      return ObjectForm::Name;
    case RdapType::Entity:
    case RdapType::Ip:
    case RdapType::Autnum:
      return ObjectForm::AsTyped;
  }
  return ObjectForm::ByForm;
}

// What every lookup of the run shares. A proxy variable that names no
// proxy is the user's to fix, as a wrong option is.
Result<SessionSettings> session_settings(const Cli& cli, const EnvLookup& env) {
  auto routes = choose_proxy_routes({cli.proxy, cli.no_proxy}, env);
  if (!routes) return routes.error();
  return SessionSettings{.lookup_timeout = cli.timeout,
                         .use_cache = !cli.no_cache,
                         .routes = std::move(routes).value(),
                         .user_agent = std::string(PROGRAM_NAME) + "/" + PROGRAM_VERSION};
}

int run(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
        const ProcessSetting& process) {
  const EnvLookup& env = process.env;
  const ScopedStyleSettings style(decide_style_settings(env, process.terminal));
  const BuiltinServers servers = BuiltinServers::from_environment(env);
  auto parsed = parse_cli(argc, argv, servers);
  if (auto* exit = std::get_if<CliExit>(&parsed)) {
    out << exit->out;
    err << exit->err;
    return exit->status;
  }
  const Cli& cli = std::get<Cli>(parsed);
  const OutputFormat& format = output_format(cli);
  // A run that writes for a program writes no escape sequence at all,
  // failure messages on standard error included.
  std::optional<ScopedStyleSettings> plain;
  if (format.for_programs) plain.emplace(StyleSettings{});
  // An object no server can be asked for is the user's to fix, as a wrong
  // option is.
  const RdapType type = cli.rdap_type ? rdap_type_named(*cli.rdap_type) : RdapType::Any;
  const ObjectForm form = object_form(type);
  // The query is read here once: every room asks it what it names.
  auto query = parse_query(cli.query, form);
  std::optional<Error> refused;
  if (!query) {
    refused = query.error();
  } else if (cli.rdap || cli.rdap_type) {
    refused = path_segment_error(query.value(), type);
  }
  if (refused) {
    report_failure(err, Failure::Usage, *refused);
    return EXIT_USAGE;
  }
  if (const auto note = mixed_script_note(query.value(), form)) {
    err << failure_line(Failure::Note, *note) << '\n';
  }
  auto settings = session_settings(cli, env);
  if (!settings) {
    report_failure(err, Failure::Usage, settings.error());
    return EXIT_USAGE;
  }
  // Made once for the run, whatever its lookups.
  Session session(std::move(settings).value(), env, process.services);
  // A program reads standard output: it holds the document alone.
  const VerboseLog log(cli.verbose, format.for_programs ? err : out);
  const auto writer = format.writer({cli, env, log, out, err});
  return run_lookup(session, query.value(), cli, servers, env, log, format, *writer, err);
}

}  // namespace

int run_regscope(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  // The one place that reads the process environment.
  return run_regscope(argc, argv, out, err,
                      ProcessSetting{process_environment(), isatty(STDOUT_FILENO) == 1, {}});
}

int run_regscope(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                 const ProcessSetting& process) {
  const int status = run(argc, argv, out, err, process);
  // Whatever the run printed, a lost write means the user did not see it.
  if (!out.flush()) {
    report_write_failure(err, output_error(out));
    return EXIT_FAILURE_STATUS;
  }
  return status;
}

}  // namespace regscope
