#include "main/app.hpp"

#include <optional>
#include <ostream>

#include <unistd.h>

#include "main/batch_run.hpp"
#include "main/cli.hpp"
#include "main/cli_settings.hpp"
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
  if (cli.batch) return run_batch(cli, servers, format, process, out, err);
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
  ProcessSetting process{process_environment(), isatty(STDOUT_FILENO) == 1, {}};
  process.out_fd = STDOUT_FILENO;
  process.error_terminal = isatty(STDERR_FILENO) == 1;
  return run_regscope(argc, argv, out, err, process);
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
