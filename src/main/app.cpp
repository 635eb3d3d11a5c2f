#include "main/app.hpp"

#include <ostream>

#include "main/cli.hpp"
#include "main/output_pipeline.hpp"
#include "main/query_run.hpp"
#include "main/radb_fallback.hpp"
#include "text/environment.hpp"
#include "text/terminal_safety.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILURE_STATUS = 1;

const TextStyle FAILURE_STYLE = TextStyle::fg(AnsiColor::BrightRed);
constexpr const char* EMPTY_RESPONSE =
    "Empty response received. Please check if your query is correct.";

int fail_query(std::ostream& err, const Error& error) {
  // The message may quote a host that a remote answer named.
  err << neutralize_controls(styled("Query failed", FAILURE_STYLE) + ": " + error.message) << '\n';
  return EXIT_FAILURE_STATUS;
}

void log_query_start(const Cli& cli, const VerboseLog& log) {
  const TextStyle value = TextStyle::fg(AnsiColor::BrightWhite);
  log.labelled("Query", TextStyle::fg(AnsiColor::BrightGreen), cli.domain, value);
  if (!cli.is_dn42()) return;
  if (cli.dn42) {
    log.labelled("Using DN42 server (from --42 flag)", TextStyle::fg(AnsiColor::BrightCyan),
                 cli.domain, value);
  } else {
    log.labelled("Detected DN42 ASN pattern", TextStyle::fg(AnsiColor::BrightBlue), cli.domain,
                 value);
  }
}

}  // namespace

int run_regscope(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  const BuiltinServers servers = BuiltinServers::from_environment();
  auto parsed = parse_cli(argc, argv, servers);
  if (auto* exit = std::get_if<CliExit>(&parsed)) {
    out << exit->out;
    err << exit->err;
    return exit->status;
  }
  const Cli& cli = std::get<Cli>(parsed);
  const VerboseLog log(cli.verbose, out);

  log_query_start(cli, log);
  const EnvLookup env = [](const char* name) { return env_value(name); };
  const WhoisServer first = select_server(cli, servers, env);
  const LookupSettings settings = lookup_settings(cli, servers);

  auto first_reply = run_query(first, cli.domain, settings, log);
  if (!first_reply) return fail_query(err, first_reply.error());
  auto reply = apply_radb_fallback(std::move(first_reply).value(), cli, servers, settings, log);
  if (!reply) return fail_query(err, reply.error());

  log.labelled("Final server used", TextStyle::fg(AnsiColor::BrightCyan), reply.value().server.host,
               TextStyle::fg(AnsiColor::Yellow));
  if (reply.value().color_applied) {
    log.labelled("Server-side coloring", TextStyle::fg(AnsiColor::BrightGreen), "enabled",
                 TextStyle::fg(AnsiColor::BrightGreen));
  }
  if (trim(reply.value().response).empty()) {
    err << styled(EMPTY_RESPONSE, FAILURE_STYLE) << '\n';
    return EXIT_FAILURE_STATUS;
  }

  out << run_output_pipeline(std::move(reply).value(), cli, log, out) << '\n';
  out.flush();
  return EXIT_OK;
}

}  // namespace regscope
