#include "main/app.hpp"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <ostream>
#include <vector>

#include <unistd.h>

#include "cache/cache_folder.hpp"
#include "main/cli.hpp"
#include "main/output_file.hpp"
#include "main/output_pipeline.hpp"
#include "main/query_run.hpp"
#include "main/radb_fallback.hpp"
#include "main/rdap_run.hpp"
#include "main/referral_follow.hpp"
#include "style/color_switch.hpp"
#include "text/environment.hpp"
#include "text/terminal_safety.hpp"
#include "text/text.hpp"
#include "whois/server_memory.hpp"

namespace regscope {
namespace {

constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILURE_STATUS = 1;

const TextStyle FAILURE_STYLE = TextStyle::fg(AnsiColor::BrightRed);
const TextStyle REFERRAL_STYLE = TextStyle::fg(AnsiColor::BrightCyan);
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

// A reader that closed its end of the pipe (`regscope ... | head -1`) has
// all it wanted: no message, yet the answer was not written out whole.
int fail_output(std::ostream& err, int error_number) {
  if (error_number != EPIPE)
    err << "Failed to write output: " << std::strerror(error_number) << '\n';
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

  if (cli.rdap) {
    auto text = run_rdap_query(cli, log, out, err, env);
    if (!text) return fail_query(err, text.error());
    out << text.value() << '\n';
    out.flush();
    return EXIT_OK;
  }
  log_query_start(cli, log);
  const WhoisServer first = select_server(cli, servers, env);
  LookupSettings settings = lookup_settings(cli, servers);
  const std::optional<CacheFolder> cache = cli.no_cache ? std::nullopt : CacheFolder::open(env);
  std::optional<RunMemory> memory;
  if (cache) {
    memory = RunMemory{load_server_memory(*cache), std::chrono::system_clock::now()};
    settings.memory = &*memory;
  }
  // What the lookup learnt is kept whether or not it succeeded: a stale
  // memory that it dropped must not come back.
  const auto save_memory = [&] {
    if (memory && memory->memory.changed()) {
      save_server_memory(*cache, std::move(memory->memory), memory->now);
    }
  };

  auto first_reply = run_query(first, cli.domain, settings, log);
  if (!first_reply) {
    save_memory();
    return fail_query(err, first_reply.error());
  }
  const bool iana_names_no_server = first_reply.value().iana_names_no_server;
  // Through IANA, IANA and the registry; then RADB, if it is asked.
  std::vector<WhoisServer> asked = {first, first_reply.value().server};
  auto reply = apply_radb_fallback(std::move(first_reply).value(), cli, servers, settings, log);
  save_memory();
  if (!reply) return fail_query(err, reply.error());

  log.labelled("Final server used", TextStyle::fg(AnsiColor::BrightCyan), reply.value().server.host,
               TextStyle::fg(AnsiColor::Yellow));
  if (reply.value().color_applied) {
    log.labelled("Server-side coloring", TextStyle::fg(AnsiColor::BrightGreen), "enabled",
                 TextStyle::fg(AnsiColor::BrightGreen));
  }
  if (iana_names_no_server && is_empty_result(reply.value().response)) log.line(RDAP_ONLY_HINT);
  if (trim(reply.value().response).empty()) {
    err << styled(EMPTY_RESPONSE, FAILURE_STYLE) << '\n';
    return EXIT_FAILURE_STATUS;
  }

  asked.push_back(reply.value().server);

  // Both answers go through the stages before either is printed, so the
  // verbose log still comes first.
  // The pipeline takes the answer over; only a referral still needs it.
  const std::string first_answer = cli.follow ? reply.value().response : std::string();
  const std::string text = run_output_pipeline(std::move(reply).value(), cli, log, out, env);
  std::optional<FollowedReferral> referral;
  if (cli.follow) referral = follow_referral(first_answer, asked, cli.domain, log);
  if (!referral || !referral->reply) {
    out << text << '\n';
    // The user has an answer: a referral that fails only says so.
    if (referral) {
      out.flush();
      err << neutralize_controls("Referral to " + referral->server.endpoint() +
                                 " failed: " + referral->reply.error().message)
          << '\n';
    }
    return EXIT_OK;
  }
  const std::string referred_text =
      run_output_pipeline(referral->reply.value(), cli, log, out, env);
  out << text << '\n'
      << styled("% Referred to " + referral->server.endpoint(), REFERRAL_STYLE) << '\n'
      << referred_text << '\n';
  return EXIT_OK;
}

}  // namespace

int run_regscope(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  const int status = run(argc, argv, out, err);
  // Whatever the run printed, a lost write means the user did not see it.
  if (!out.flush()) return fail_output(err, output_error(out));
  return status;
}

}  // namespace regscope
