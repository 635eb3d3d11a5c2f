#include "main/road_choice.hpp"

#include <unistd.h>

#include <optional>
#include <ostream>

#include "main/cli_settings.hpp"
#include "main/exit_status.hpp"
#include "main/failure_report.hpp"
#include "main/json_run.hpp"
#include "main/rdap_run.hpp"
#include "main/whois_output.hpp"
#include "protocol/curl_library.hpp"
#include "rdap/rdap_lookup.hpp"
#include "text/terminal_safety.hpp"
#include "text/text.hpp"
#include "whois/whois_lookup.hpp"

namespace regscope {
namespace {

const TextStyle FAILURE_STYLE = TextStyle::fg(AnsiColor::BrightRed);
constexpr const char* EMPTY_RESPONSE =
    "Empty response received. Please check if your query is correct.";

int fail_query(std::ostream& err, const Error& error, const VerboseLog& log) {
  report_failure(err, "Query failed", error, log, FAILURE_STYLE);
  return EXIT_FAILURE_STATUS;
}

// A setting of the user's that cannot be carried out, as a wrong option.
int usage_error(std::ostream& err, const Error& error) {
  err << neutralize_controls("error: " + error.message) << '\n';
  return EXIT_USAGE;
}

void log_query(const ParsedQuery& query, const VerboseLog& log) {
  const std::string shown = query.converted() ? query.typed + " (" + query.sent + ")" : query.typed;
  log.labelled("Query", TextStyle::fg(AnsiColor::BrightGreen), shown,
               TextStyle::fg(AnsiColor::BrightWhite));
}

// RDAP on call: the session's client taken and the bootstrap registry read
// only when a road needs them, and each once. Its first request starts the
// RDAP part's time: what is left of the lookup's, and no more than the
// RDAP budget, for the bootstrap, the record and the registrar's together.
class RdapRoad {
 public:
  RdapRoad(const Cli& cli, const EnvLookup& env, Session& session, const VerboseLog& log,
           const LookupDeadline& lookup)
      : settings_(rdap_settings(cli, env)), session_(session), log_(log), lookup_(lookup) {
    settings_.cache = session.cache();
    settings_.wall_clock = session.wall_clock();
  }

  // The lookup says which way its requests go once, when it first needs
  // the client.
  HttpClient& client() {
    if (!said_route_) {
      session_.routes().rdap.log_choice("RDAP", log_);
      said_route_ = true;
    }
    return session_.http();
  }

  const LookupDeadline& deadline() {
    if (!deadline_) deadline_ = rdap_deadline(settings_, lookup_);
    return *deadline_;
  }

  // The base URL of the RDAP service for the query, none when the
  // bootstrap has none, or why the bootstrap cannot be had.
  const Result<std::optional<std::string>>& service(const ParsedQuery& query,
                                                    const VerboseLog& log) {
    if (!service_) {
      if (auto curl = curl_library(); !curl) {
        service_ = curl.error();
      } else {
        service_ = find_rdap_service(query, settings_, client(), log, deadline());
      }
    }
    return *service_;
  }

  // The lookup at the service found, or through the bootstrap (--rdap).
  int print(const ParsedQuery& query, const Cli& cli, const EnvLookup& env, const VerboseLog& log,
            std::ostream& out, std::ostream& err) {
    // libcurl is opened here, the first time a run takes this road.
    if (auto curl = curl_library(); !curl) return fail_query(err, curl.error(), log);
    RdapSettings chosen = settings_;
    if (service_ && *service_ && service_->value()) chosen.server = *service_->value();
    if (cli.json) {
      auto lookup = rdap_lookup(query, chosen, client(), log, deadline());
      if (!lookup) return fail_query(err, lookup.error(), log);
      return print_rdap_json(lookup.value(), query, log, out, err);
    }
    const RdapRunSettings run{chosen, output_options(cli), env};
    auto text = run_rdap_query(query, run, client(), log, deadline(), err);
    if (!text) return fail_query(err, text.error(), log);
    out << text.value() << '\n';
    return EXIT_OK;
  }

 private:
  RdapSettings settings_;
  Session& session_;
  const VerboseLog& log_;
  const LookupDeadline& lookup_;
  bool said_route_ = false;
  std::optional<LookupDeadline> deadline_;
  std::optional<Result<std::optional<std::string>>> service_;
};

// Asked by the WHOIS road where RDAP may serve the query better; says why
// in the log.
HandOverReply hand_over_to_rdap(RdapRoad& rdap, const ParsedQuery& query, HandOver point,
                                const WhoisServer& server, const VerboseLog& log) {
  const auto& service = rdap.service(query, log);
  if (!service) {
    log.line("RDAP is not available: " + service.error().message);
    return {false, service.error()};
  }
  const bool known = service.value().has_value();
  if (point == HandOver::IanaNamesNoServer) {
    // Neither road known: the lookup ends here too, refused.
    if (known) {
      log.line("IANA names no WHOIS server for ." + query.tld + ": asking RDAP");
    }
    return {true, std::nullopt};
  }
  if (!known) return {};
  log.line("Cannot reach " + server.endpoint() + ", the WHOIS server that IANA names: asking RDAP");
  return {true, std::nullopt};
}

}  // namespace

bool may_turn_to_rdap(const Cli& cli, const ParsedQuery& query) {
  return !cli.rdap && !cli.rdap_type && !cli.no_rdap && query.is_domain();
}

int run_lookup(Session& session, const ParsedQuery& query, const Cli& cli,
               const BuiltinServers& servers, const EnvLookup& env, const VerboseLog& log,
               std::ostream& out, std::ostream& err) {
  const bool rdap_only = cli.rdap || cli.rdap_type;
  if (auto problem = whois_route_problem(session.routes().whois); problem && !rdap_only) {
    return usage_error(err, *problem);
  }
  log_query(query, log);
  // Made once: every step of either road takes what is left of it.
  const LookupDeadline deadline = session.lookup_deadline();
  RdapRoad rdap(cli, env, session, log, deadline);
  if (rdap_only) return rdap.print(query, cli, env, log, out, err);

  WhoisLookupSettings settings = whois_lookup_settings(cli, servers, env);
  settings.transport = &session.whois_transport();
  settings.memory = session.server_memory();
  if (cli.json) {
    // The answer as the server writes it: no probe, no rendering asked for.
    settings.exchange.plain = true;
    settings.exchange.rendering = {};
  }
  // Only IANA's road reaches these points: a server the user named, DN42
  // and the BGP service never do.
  if (may_turn_to_rdap(cli, query)) {
    settings.hand_over = [&](HandOver point, const WhoisServer& server) {
      return hand_over_to_rdap(rdap, query, point, server, log);
    };
  }
  auto lookup = whois_lookup(query, settings, log, deadline);
  if (!lookup) return fail_query(err, lookup.error(), log);
  if (lookup.value().handed_over) {
    const auto& service = rdap.service(query, log);
    if (service && service.value()) return rdap.print(query, cli, env, log, out, err);
    err << styled(std::string(NO_SERVICE_KNOWN) + query.tld, FAILURE_STYLE) << '\n';
    return EXIT_FAILURE_STATUS;
  }
  if (trim(lookup.value().reply.response).empty()) {
    err << styled(EMPTY_RESPONSE, FAILURE_STYLE) << '\n';
    return EXIT_FAILURE_STATUS;
  }
  if (cli.json) {
    const bool through_iana = select_server(query, settings).role == ServerRole::Iana;
    return print_whois_json(std::move(lookup).value(), query, through_iana, servers, log, out, err);
  }
  OutputOptions options = output_options(cli);
  // Pictures are fitted to the terminal that the answer is printed on.
  if (cli.markdown && cli.images) options.terminal = measure_terminal(STDOUT_FILENO, env);
  print_whois_result(std::move(lookup).value(), options, log, out, err, env);
  return EXIT_OK;
}

}  // namespace regscope
