#include "whois/whois_lookup.hpp"

#include <cassert>
#include <vector>

#include "protocol/whois_query.hpp"
#include "text/text.hpp"
#include "whois/radb_fallback.hpp"

namespace regscope {
namespace {

// The run has said "Query" already, in the form the user typed.
void log_query_start(const ParsedQuery& query, const WhoisLookupSettings& settings,
                     const VerboseLog& log) {
  const TextStyle value = TextStyle::fg(AnsiColor::BrightWhite);
  if (settings.dn42) {
    log.labelled("Using DN42 server (from --42 flag)", TextStyle::fg(AnsiColor::BrightCyan),
                 query.sent, value);
  } else if (query.dn42_as_number) {
    log.labelled("Detected DN42 ASN pattern", TextStyle::fg(AnsiColor::BrightBlue), query.sent,
                 value);
  }
}

// How the first lookup ended, besides its reply.
struct FirstLookup {
  // IANA's referral line for the query was empty: IANA knows the TLD, but
  // its registry runs no WHOIS service.
  bool iana_names_no_server = false;
  bool handed_over = false;  // to another road: there is no reply
};

// `rdap_only`: IANA named no WHOIS server and the answer carries no data,
// so the query may only be answered over RDAP.
void log_final_answer(const WhoisReply& reply, bool rdap_only, const VerboseLog& log) {
  log.labelled("Final server used", TextStyle::fg(AnsiColor::BrightCyan), reply.server.host,
               TextStyle::fg(AnsiColor::Yellow));
  if (reply.color_applied) {
    log.labelled("Server-side coloring", TextStyle::fg(AnsiColor::BrightGreen), "enabled",
                 TextStyle::fg(AnsiColor::BrightGreen));
  }
  if (rdap_only) log.line(RDAP_ONLY_HINT);
}

// Refused, reset, no address, or no connection before the host's time ran
// out (ours or, through a proxy, the proxy's): the server is not there to
// answer. A server that answers badly or slowly is not this, nor a lookup
// whose own time ran out, nor a proxy that cannot be used at all.
bool is_unreachable(const Error& error) {
  return error.kind == ErrorKind::Refused || error.kind == ErrorKind::Unreachable ||
         error.kind == ErrorKind::ProxyCannotReachServer;
}

// A registry that could not be reached, and how it failed.
struct Unreachable {
  WhoisServer server;
  Error error;
};

// The registry that IANA named on an earlier run, asked without IANA: the
// registry and its reply, or none when the memory names none or it cannot
// be reached. Then the memory may be stale: it is forgotten, and
// `unreachable` says how the registry failed.
std::optional<FollowedReferral> ask_remembered_registry(const WhoisServer& iana,
                                                        const ParsedQuery& query,
                                                        const LookupSettings& exchange,
                                                        const VerboseLog& log,
                                                        std::optional<Unreachable>& unreachable) {
  const auto registry = remembered_registry(iana, query, exchange, log);
  if (!registry) return std::nullopt;
  auto reply = ask_server(*registry, query.sent, exchange, log);
  if (reply || !is_unreachable(reply.error())) return FollowedReferral{*registry, std::move(reply)};
  forget_registry(iana, query, exchange, reply.error(), log);
  unreachable = Unreachable{*registry, reply.error()};
  return std::nullopt;
}

// The first lookup: through IANA, where the query may be handed over to
// another road, else at the server chosen. A registry remembered from
// IANA's earlier answer comes first; one that cannot be reached heals
// through IANA before any hand-over.
Result<WhoisReply> first_lookup(const WhoisServer& first, const ParsedQuery& query,
                                const WhoisLookupSettings& settings, const LookupSettings& exchange,
                                const VerboseLog& log, FirstLookup& result) {
  if (first.role != ServerRole::Iana) return run_query(first, query.sent, exchange, log);
  std::optional<Unreachable> unreachable;
  if (auto remembered = ask_remembered_registry(first, query, exchange, log, unreachable)) {
    return std::move(remembered->reply);
  }
  auto referral = ask_iana(*exchange.transport, first, query.sent, log, exchange.deadline);
  if (!referral) return referral.error();
  result.iana_names_no_server = referral.value().names_no_server;
  // When the other road ran out of the lookup's time, no step is left to
  // WHOIS: the failure is that road's, which took the time.
  std::optional<Error> out_of_time;
  const auto hand_over = [&](HandOver point, const WhoisServer& server, const Error* failure) {
    if (!settings.hand_over) return false;
    HandOverReply reply = settings.hand_over(point, server, failure);
    if (reply.failure && reply.failure->kind == ErrorKind::TimedOut && exchange.deadline.passed()) {
      out_of_time = std::move(reply.failure);
    }
    if (!reply.taken) return false;
    result.handed_over = true;
    return true;
  };
  if (!referral.value().host && hand_over(HandOver::IanaNamesNoServer, first, nullptr)) {
    return WhoisReply{};
  }
  if (out_of_time) return *out_of_time;
  const WhoisServer target = referred_server(first, referral.value(), exchange, log);
  remember_referral(first, query, referral.value(), target, exchange);
  // IANA still names the registry that just failed: asking it again would
  // only fail again.
  auto reply = unreachable && unreachable->server == target
                   ? Result<WhoisReply>(unreachable->error)
                   : ask_server(target, query.sent, exchange, log);
  if (!reply && referral.value().host && is_unreachable(reply.error()) &&
      hand_over(HandOver::NamedServerUnreachable, target, &reply.error())) {
    return WhoisReply{};
  }
  if (out_of_time) return *out_of_time;
  if (reply) reply.value().asked.insert(reply.value().asked.begin(), referral.value().iana);
  return reply;
}

Answer whois_answer(WhoisReply reply, AnswerRole role, bool negotiated) {
  return {role, WhoisAnswer{std::move(reply.server), std::move(reply.response), reply.color_applied,
                            negotiated}};
}

// Hands an answer to the writer's stream once its head shows that it is
// the final answer (that RADB is not to stand in for it).
class FinalAnswerSink final : public AnswerSink {
 public:
  FinalAnswerSink(AnswerStream& stream, AnswerRole role, bool negotiated, bool radb_may_follow)
      : stream_(stream), role_(role), negotiated_(negotiated), radb_may_follow_(radb_may_follow) {}

  bool start(const WhoisServer& server, std::string_view head) override {
    if (radb_may_follow_ && judged_empty(head)) return false;
    // Judged on the head as exchange_with_capabilities judges it.
    const bool color_applied = negotiated_ && is_color_applied(answer_head(head));
    stream_.begin({role_, WhoisAnswer{server, {}, color_applied, negotiated_, true}}, head);
    started_ = true;
    return true;
  }
  bool add(std::string_view text) override { return stream_.add(text); }
  void end() override { stream_.end(); }
  bool started() const override { return started_; }

 private:
  AnswerStream& stream_;
  AnswerRole role_;
  bool negotiated_;
  bool radb_may_follow_;
  bool started_ = false;
};

Lookup handed_over() {
  Lookup lookup;
  lookup.handed_over = true;
  return lookup;
}

// What the final answer is to the lookup, by the server that `answered`:
// RADB's in a registry's place, the registry's that IANA named, or the
// chosen server's.
AnswerRole final_role(const WhoisServer& answered, const WhoisServer& first,
                      const WhoisLookupSettings& settings) {
  if (answered == settings.servers.radb()) return AnswerRole::Radb;
  return first.role == ServerRole::Iana ? AnswerRole::Registry : AnswerRole::Custom;
}

// The final answer, then the referred server's answer (asked plainly) or
// why it could not be had.
Lookup found(WhoisReply final_reply, AnswerRole role, bool negotiated, bool streamed,
             std::optional<FollowedReferral> referral) {
  Lookup lookup;
  lookup.answers.push_back(whois_answer(std::move(final_reply), role, negotiated));
  if (streamed) {
    auto& answer = std::get<WhoisAnswer>(lookup.answers.back().content);
    answer.streamed = true;
    answer.text = {};
  }
  if (!referral) return lookup;
  if (!referral->reply) {
    lookup.failures.push_back({PartialFailure::Kind::ReferralFailed,
                               referral->server.bracketed_endpoint(), referral->reply.error()});
    return lookup;
  }
  WhoisReply reply = std::move(referral->reply).value();
  reply.server = std::move(referral->server);
  lookup.answers.push_back(whois_answer(std::move(reply), AnswerRole::Referral, false));
  return lookup;
}

}  // namespace

WhoisServer select_server(const ParsedQuery& query, const WhoisLookupSettings& settings) {
  if (settings.dn42 || query.dn42_as_number) return settings.servers.dn42();
  if (settings.bgptools) return settings.servers.bgptools();
  if (settings.server) return WhoisServer::custom(*settings.server, settings.port);
  // Taken as it stands, even empty: the transport reports what it cannot reach.
  if (settings.environment_server) {
    return WhoisServer::custom(*settings.environment_server, settings.port);
  }
  return settings.servers.iana();
}

bool radb_fallback_allowed(const ParsedQuery& query, const WhoisLookupSettings& settings) {
  // A WHOIS_SERVER host does not pin the server: only the command line does.
  return !settings.bgptools && !settings.server && !settings.dn42 && !query.dn42_as_number;
}

Result<Lookup> whois_lookup(const ParsedQuery& query, const WhoisLookupSettings& settings,
                            const VerboseLog& log, const LookupDeadline& deadline) {
  log_query_start(query, settings, log);
  // Every connection of the lookup, the referral's included, takes the
  // transport's route.
  assert(settings.transport);
  settings.transport->route().log_choice("WHOIS", log);
  // One deadline from here on: IANA's hop, the registry and RADB share it.
  LookupSettings exchange = settings.exchange;
  exchange.deadline = deadline;
  exchange.memory = settings.memory;
  exchange.transport = settings.transport;
  const WhoisServer first = select_server(query, settings);
  const bool radb_may_follow = radb_fallback_allowed(query, settings) && radb_may_hold(query);
  // A large final answer goes on as it arrives. Whether the registry's is
  // final, its head tells, where RADB may stand in.
  const bool streams = settings.stream && !settings.follow;
  std::optional<FinalAnswerSink> first_sink;
  std::optional<FinalAnswerSink> radb_sink;
  if (streams) {
    first_sink.emplace(*settings.stream,
                       first.role == ServerRole::Iana ? AnswerRole::Registry : AnswerRole::Custom,
                       !exchange.plain, radb_may_follow);
    radb_sink.emplace(*settings.stream, AnswerRole::Radb, !exchange.plain, false);
  }
  LookupSettings first_exchange = exchange;
  first_exchange.sink = first_sink ? &*first_sink : nullptr;
  FirstLookup first_lookup_state;
  auto first_reply = first_lookup(first, query, settings, first_exchange, log, first_lookup_state);
  if (!first_reply) return first_reply.error();
  if (first_lookup_state.handed_over) return handed_over();
  // Through IANA, IANA and the registry; then RADB, if it is asked. Each as
  // connected: a referral is compared by address, not by name.
  std::vector<ReachedServer> asked = first_reply.value().asked;
  bool streamed = first_sink && first_sink->started();
  LookupSettings radb_exchange = exchange;
  radb_exchange.sink = radb_sink ? &*radb_sink : nullptr;
  // The emptiness check reads the answer's head: only when its verdict
  // matters.
  auto reply = radb_fallback_allowed(query, settings) && !streamed
                   ? apply_radb_fallback(std::move(first_reply).value(), query,
                                         settings.servers.radb(), radb_exchange, log)
                   : std::move(first_reply);
  if (!reply) return reply.error();
  streamed = streamed || (radb_sink && radb_sink->started());
  WhoisReply& final_reply = reply.value();
  log_final_answer(final_reply,
                   first_lookup_state.iana_names_no_server && judged_empty(final_reply.response),
                   log);

  std::optional<FollowedReferral> referral;
  if (settings.follow) {
    // RADB's address, when it stood in (the registry's again otherwise).
    asked.insert(asked.end(), final_reply.asked.begin(), final_reply.asked.end());
    referral = follow_referral(*settings.transport, final_reply.response, asked, query.sent, log,
                               deadline.within(REFERRAL_TIMEOUT));
  }
  const AnswerRole role = final_role(final_reply.server, first, settings);
  return found(std::move(final_reply), role, !exchange.plain, streamed, std::move(referral));
}

std::optional<FollowedReferral> ask_named_registry(const ParsedQuery& query,
                                                   const WhoisLookupSettings& settings,
                                                   const VerboseLog& log,
                                                   const LookupDeadline& deadline) {
  const WhoisServer iana = select_server(query, settings);
  if (iana.role != ServerRole::Iana) return std::nullopt;
  assert(settings.transport);
  settings.transport->route().log_choice("WHOIS", log);
  LookupSettings exchange = settings.exchange;
  exchange.plain = true;
  exchange.rendering = {};
  exchange.deadline = deadline;
  exchange.memory = settings.memory;
  exchange.transport = settings.transport;
  // A remembered registry that cannot be reached heals through IANA, as
  // on the WHOIS road; one that IANA still names is not asked twice.
  std::optional<Unreachable> unreachable;
  if (auto remembered = ask_remembered_registry(iana, query, exchange, log, unreachable)) {
    return remembered;
  }
  auto referral = ask_iana(*exchange.transport, iana, query.sent, log, exchange.deadline);
  if (!referral) return FollowedReferral{iana, referral.error()};
  if (!referral.value().host) return std::nullopt;
  const WhoisServer target = referred_server(iana, referral.value(), exchange, log);
  remember_referral(iana, query, referral.value(), target, exchange);
  if (unreachable && unreachable->server == target) {
    return FollowedReferral{target, unreachable->error};
  }
  return FollowedReferral{target, ask_server(target, query.sent, exchange, log)};
}

}  // namespace regscope
