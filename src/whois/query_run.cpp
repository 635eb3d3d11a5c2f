/*
 * Runs one WHOIS lookup, directly or by way of IANA's referral, and keeps such referrals for later
 * lookups. In run_query, a server with the IANA role is asked first and its answer picks the
 * target; any other server is the target itself, and ask_server then puts the query to it. The
 * functions that recall, forget and store a referral share one key, IANA's endpoint with the
 * query's scope, and do nothing without a memory or a scope. The transport in the settings is
 * dereferenced unchecked, so it must be set before a lookup.
 */
#include "whois/query_run.hpp"

#include "protocol/whois_query.hpp"
#include "text/text.hpp"
#include "whois/remembered_exchange.hpp"

namespace regscope {

std::optional<std::string> iana_referral_host(std::string_view answer) {
  for (const std::string_view raw : split_lines(answer)) {
    const std::string_view line = trim(raw);
    if (!starts_with(line, "whois:") && !starts_with(line, "refer:")) continue;
    const auto pieces = split_whitespace(line);
    // A bare "whois:" gives one piece. It ends the search, so a later line that does name a host
    // is not considered.
    if (pieces.size() < 2) return std::nullopt;
    return std::string(trim(pieces[1]));
  }
  return std::nullopt;
}

bool referral_names_no_server(std::string_view answer) {
  for (const std::string_view raw : split_lines(answer)) {
    // The line is already trimmed, so "refer:" followed only by blanks also has size 6.
    const std::string_view line = trim(raw);
    // Both prefixes are six characters long.
    if (starts_with(line, "whois:") || starts_with(line, "refer:")) return line.size() == 6;
  }
  return false;
}

Result<IanaAnswer> ask_iana(WhoisTransport& transport, const WhoisServer& iana,
                            std::string_view query, const VerboseLog& log,
                            const LookupDeadline& deadline) {
  log.line("Querying IANA at: " + iana.endpoint());
  auto reply = query_whois(transport, iana, query, log, deadline);
  if (!reply) return reply.error();
  const std::string& answer = reply.value().response;
  // The values follow the field order of IanaAnswer. front() needs a successful reply to list at
  // least one server asked.
  return IanaAnswer{iana_referral_host(answer), referral_names_no_server(answer),
                    reply.value().asked.front(), iana_range(answer)};
}

WhoisServer referred_server(const WhoisServer& iana, const IanaAnswer& referral,
                            const LookupSettings& settings, const VerboseLog& log) {
  // An empty referral line and a missing one both leave host unset, so both lead to the default
  // below.
  if (referral.host) {
    log.line("IANA referred to: " + *referral.host);
    return WhoisServer::custom(*referral.host, iana.port);
  }
  log.line("No referral found, using default: " + settings.default_referral_host);
  // With IANA on port 4343, the default host is asked on 4343 too, unless its own port is set, say
  // to 43.
  return WhoisServer::custom(settings.default_referral_host,
                             settings.default_referral_port.value_or(iana.port));
}

Result<IanaReferral> follow_iana_referral(WhoisTransport& transport, const WhoisServer& iana,
                                          std::string_view query,
                                          const std::string& default_referral_host,
                                          std::optional<uint16_t> default_referral_port,
                                          const VerboseLog& log, const LookupDeadline& deadline) {
  auto answer = ask_iana(transport, iana, query, log, deadline);
  if (!answer) return answer.error();
  // Only the two default referral fields matter here, since referred_server reads nothing else.
  // The transport stays null and the caller's deadline has already gone to ask_iana.
  LookupSettings settings;
  settings.default_referral_host = default_referral_host;
  settings.default_referral_port = default_referral_port;
  return IanaReferral{referred_server(iana, answer.value(), settings, log),
                      answer.value().names_no_server, answer.value().iana};
}

Result<WhoisReply> ask_server(const WhoisServer& server, std::string_view query,
                              const LookupSettings& settings, const VerboseLog& log) {
  // The plain exchange uses neither the rendering nor the memory.
  if (settings.plain) {
    return query_whois(*settings.transport, server, query, log, settings.deadline, settings.sink);
  }
  return remembered_negotiated_query(*settings.transport, server, query, settings.rendering,
                                     settings.memory, log, settings.deadline, settings.sink);
}

std::optional<WhoisServer> remembered_registry(const WhoisServer& iana, const ParsedQuery& query,
                                               const LookupSettings& settings,
                                               const VerboseLog& log) {
  const RunMemory* memory = settings.memory;
  if (!memory) return std::nullopt;
  const auto scope = query_scope(query);
  if (!scope) return std::nullopt;
  const auto remembered = memory->referral_for(iana.endpoint(), *scope);
  if (!remembered) return std::nullopt;
  // Names the scope stored with the referral, which for a number can be a wider block than the
  // query.
  log.line("IANA referral for " + scope_name(*remembered) + " remembered from " +
           format_utc_minute(remembered->stored));
  return WhoisServer::custom(remembered->host, remembered->port);
}

void forget_registry(const WhoisServer& iana, const ParsedQuery& query,
                     const LookupSettings& settings, const Error& failure, const VerboseLog& log) {
  RunMemory* memory = settings.memory;
  const auto scope = query_scope(query);
  // With nothing to forget, the log stays silent as well.
  if (!memory || !scope) return;
  log.line("The remembered registry failed (" + failure.message + "): asking IANA again");
  memory->forget_referral(iana.endpoint(), *scope);
}

void remember_referral(const WhoisServer& iana, const ParsedQuery& query, const IanaAnswer& answer,
                       const WhoisServer& referred, const LookupSettings& settings) {
  RunMemory* memory = settings.memory;
  // Without a host from IANA, `referred` is the default referral server. Storing it would later
  // pass it off as IANA's own choice.
  if (!memory || !answer.host || !rememberable_host(referred.host)) return;
  const auto scope = query_scope(query);
  if (!scope) return;
  RememberedReferral referral{iana.endpoint(), scope->tld,    std::nullopt,
                              referred.host,   referred.port, memory->now()};
  if (!scope->tld) {
    if (!answer.range || !answer.range->contains(*scope->numbers)) return;
    referral.numbers = answer.range;
  }
  memory->remember(std::move(referral));
}

Result<WhoisReply> run_query(const WhoisServer& server, std::string_view query,
                             const LookupSettings& settings, const VerboseLog& log,
                             bool* iana_names_no_server) {
  WhoisServer target = server;
  std::optional<ReachedServer> iana;
  // IANA is always asked plainly: probe and headers go only to the registry.
  if (server.role == ServerRole::Iana) {
    auto referred =
        follow_iana_referral(*settings.transport, server, query, settings.default_referral_host,
                             settings.default_referral_port, log, settings.deadline);
    if (!referred) return referred.error();
    // Moves out the server member only, so the other two fields can still be read below.
    target = std::move(referred.value().server);
    // Written only once IANA has answered. On a direct lookup or a failed IANA hop the caller's
    // value stays, so it must be initialised.
    if (iana_names_no_server) *iana_names_no_server = referred.value().names_no_server;
    iana = referred.value().iana;
  } else if (settings.plain) {
    log.line("Using " + server.label + " server: " + server.endpoint());
  }
  auto reply = ask_server(target, query, settings, log);
  // Putting IANA in front keeps `asked` in order of contact: IANA, then what the second exchange
  // recorded. A failed reply has no list to extend.
  if (reply && iana) reply.value().asked.insert(reply.value().asked.begin(), *iana);
  return reply;
}

}  // namespace regscope
