#include "main/app.hpp"

#include <ostream>

#include <unistd.h>

#include "main/cli.hpp"
#include "main/cli_settings.hpp"
#include "main/failure_report.hpp"
#include "main/output_file.hpp"
#include "main/rdap_run.hpp"
#include "main/whois_output.hpp"
#include "style/color_switch.hpp"
#include "text/text.hpp"
#include "whois/whois_lookup.hpp"

namespace regscope {
namespace {

constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILURE_STATUS = 1;

const TextStyle FAILURE_STYLE = TextStyle::fg(AnsiColor::BrightRed);
constexpr const char* EMPTY_RESPONSE =
    "Empty response received. Please check if your query is correct.";

int fail_query(std::ostream& err, const Error& error) {
  report_failure(err, "Query failed", error, FAILURE_STYLE);
  return EXIT_FAILURE_STATUS;
}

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
  const VerboseLog log(cli.verbose, out);
  const OutputOptions output = output_options(cli);

  if (cli.rdap) {
    auto text = run_rdap_query(cli.domain, rdap_settings(cli, env), output, log, out, err, env);
    if (!text) return fail_query(err, text.error());
    out << text.value() << '\n';
    return EXIT_OK;
  }
  auto lookup = whois_lookup(cli.domain, whois_lookup_settings(cli, servers, env), log);
  if (!lookup) return fail_query(err, lookup.error());
  if (trim(lookup.value().reply.response).empty()) {
    err << styled(EMPTY_RESPONSE, FAILURE_STYLE) << '\n';
    return EXIT_FAILURE_STATUS;
  }
  print_whois_result(std::move(lookup).value(), output, log, out, err, env);
  return EXIT_OK;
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
