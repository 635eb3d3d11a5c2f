#include "main/road_choice.hpp"

#include <optional>
#include <ostream>

#include "main/cli_settings.hpp"
#include "main/exit_status.hpp"
#include "main/failure_report.hpp"
#include "main/registry_dates.hpp"
#include "protocol/curl_library.hpp"
#include "rdap/rdap_lookup.hpp"
#include "whois/whois_lookup.hpp"

namespace regscope {
namespace {

constexpr const char* EMPTY_RESPONSE =
    "Empty response received. Please check if your query is correct.";

// A setting of the user's that cannot be carried out, as a wrong option.
int usage_error(std::ostream& err, const Error& error) {
  report_failure(err, Failure::Usage, error);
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
  Result<Lookup> look_up(const ParsedQuery& query, const VerboseLog& log) {
    // libcurl is opened here, the first time a run takes this road.
    if (auto curl = curl_library(); !curl) return curl.error();
    RdapSettings chosen = settings_;
    if (service_ && *service_ && service_->value()) chosen.server = *service_->value();
    return rdap_lookup(query, chosen, client(), log, deadline());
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

// The settings of the WHOIS road for this run.
WhoisLookupSettings whois_settings(const Cli& cli, const BuiltinServers& servers,
                                   const EnvLookup& env, const OutputFormat& format) {
  WhoisLookupSettings settings = whois_lookup_settings(cli, servers, env);
  if (format.for_programs) {
    // The answer as the server writes it: no probe, no rendering asked for.
    settings.exchange.plain = true;
    settings.exchange.rendering = {};
  }
  return settings;
}

// Tells the writer that the lookup found nothing to show.
int write_failed(Failure failure, const Error& error, LookupWriter& writer) {
  write_failure(failure, error, writer);
  return EXIT_FAILURE_STATUS;
}

// What a lookup needs beyond the query to be written: the format's wishes,
// the WHOIS road's settings and how it ended, the lookup's deadline.
struct LookupEnd {
  const OutputFormat& format;
  const WhoisLookupSettings& whois;
  const std::optional<WhoisHandOver>& hand_over;
  const LookupDeadline& deadline;
};

// Hands what the road found to the writer, with the dates RDAP lacks where
// the format shows them; or why there is nothing to hand: the road failed,
// the WHOIS road gave the query over and RDAP knows no service either, or
// the answer is empty.
int write_found(Result<Lookup> lookup, const ParsedQuery& query, RdapRoad& rdap,
                LookupWriter& writer, const VerboseLog& log, const LookupEnd& end) {
  if (lookup && lookup.value().handed_over) {
    const auto& service = rdap.service(query, log);
    if (!service || !service.value()) {
      return write_failed(Failure::NoServiceKnown,
                          Error{std::string(NO_SERVICE_KNOWN) + query.tld, "", ErrorKind::NotFound},
                          writer);
    }
    lookup = rdap.look_up(query, log);
  }
  if (!lookup) return write_failed(Failure::Query, lookup.error(), writer);
  const auto& answers = lookup.value().answers;
  if (!answers.empty() && says_nothing(answers.front())) {
    return write_failed(Failure::EmptyAnswer, Error{EMPTY_RESPONSE, "", ErrorKind::InvalidAnswer},
                        writer);
  }
  if (end.format.completes_dates) {
    complete_dates(lookup.value(), query, end.whois, end.hand_over, log, end.deadline);
  }
  write_found(std::move(lookup).value(), writer);
  return EXIT_OK;
}

}  // namespace

bool may_turn_to_rdap(const Cli& cli, const ParsedQuery& query) {
  return !cli.rdap && !cli.rdap_type && !cli.no_rdap && query.is_domain();
}

int run_lookup(Session& session, const ParsedQuery& query, const Cli& cli,
               const BuiltinServers& servers, const EnvLookup& env, const VerboseLog& log,
               const OutputFormat& format, LookupWriter& writer, std::ostream& err) {
  const bool rdap_only = cli.rdap || cli.rdap_type;
  if (auto problem = whois_route_problem(session.routes().whois); problem && !rdap_only) {
    return usage_error(err, *problem);
  }
  log_query(query, log);
  // The writer may take an answer while the lookup runs.
  writer.begin(query);
  // Made once: every step of either road takes what is left of it.
  const LookupDeadline deadline = session.lookup_deadline();
  RdapRoad rdap(cli, env, session, log, deadline);
  WhoisLookupSettings settings = whois_settings(cli, servers, env, format);
  settings.transport = &session.whois_transport();
  settings.memory = session.server_memory();
  std::optional<WhoisHandOver> handed_over;
  Result<Lookup> lookup = Lookup{};
  if (rdap_only) {
    lookup = rdap.look_up(query, log);
  } else {
    // Only IANA's road reaches these points: a server the user named, DN42
    // and the BGP service never do.
    if (may_turn_to_rdap(cli, query)) {
      settings.hand_over = [&](HandOver point, const WhoisServer& server, const Error* failure) {
        HandOverReply reply = hand_over_to_rdap(rdap, query, point, server, log);
        if (reply.taken) {
          handed_over =
              WhoisHandOver{point, server, failure ? std::optional<Error>(*failure) : std::nullopt};
        }
        return reply;
      };
    }
    // The lookup's own answer may go to the writer as it arrives; what
    // else asks WHOIS with these settings (dates for RDAP) holds its answer.
    WhoisLookupSettings streamed = settings;
    streamed.stream = writer.answer_stream();
    lookup = whois_lookup(query, streamed, log, deadline);
  }
  return write_found(std::move(lookup), query, rdap, writer, log,
                     {format, settings, handed_over, deadline});
}

}  // namespace regscope
