#include "main/app.hpp"

#include <ostream>

#include <unistd.h>

#include "main/cli.hpp"
#include "main/exit_status.hpp"
#include "main/failure_report.hpp"
#include "main/idn_query.hpp"
#include "main/output_file.hpp"
#include "main/road_choice.hpp"
#include "style/color_switch.hpp"
#include "text/terminal_safety.hpp"

namespace regscope {
namespace {

int run(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  // The one place that reads the process environment.
  const EnvLookup env = process_environment();
  const ScopedStyleSettings style(decide_style_settings(env, isatty(STDOUT_FILENO) == 1));
  const BuiltinServers servers = BuiltinServers::from_environment(env);
  auto parsed = parse_cli(argc, argv, servers);
  if (auto* exit = std::get_if<CliExit>(&parsed)) {
    out << exit->out;
    err << exit->err;
    return exit->status;
  }
  const Cli& cli = std::get<Cli>(parsed);
  // A name no server can read is the user's to fix, as a wrong option is.
  auto query = to_ascii_query(cli.query);
  if (!query) {
    err << neutralize_controls("error: " + query.error().message) << '\n';
    return EXIT_USAGE;
  }
  // With --json, standard output holds the document alone.
  const VerboseLog log(cli.verbose, cli.json ? err : out);
  return run_lookup(query.value(), cli, servers, env, log, out, err);
}

}  // namespace

int run_regscope(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  const int status = run(argc, argv, out, err);
  // Whatever the run printed, a lost write means the user did not see it.
  if (!out.flush()) {
    report_write_failure(err, output_error(out));
    return EXIT_FAILURE_STATUS;
  }
  return status;
}

}  // namespace regscope
