#include "whois/query_run.hpp"

#include "protocol/whois_query.hpp"
#include "text/text.hpp"
#include "whois/remembered_exchange.hpp"

namespace regscope {

std::optional<std::string> extract_referral(std::string_view answer) {
  for (const std::string_view raw : split_lines(answer)) {
    const std::string_view line = trim(raw);
    if (!starts_with(line, "whois:") && !starts_with(line, "refer:")) continue;
    const auto pieces = split_whitespace(line);
    if (pieces.size() < 2) return std::nullopt;
    return std::string(trim(pieces[1]));
  }
  return std::nullopt;
}

bool referral_names_no_server(std::string_view answer) {
  for (const std::string_view raw : split_lines(answer)) {
    const std::string_view line = trim(raw);
    // Both prefixes are six characters long.
    if (starts_with(line, "whois:") || starts_with(line, "refer:")) return line.size() == 6;
  }
  return false;
}

Result<WhoisServer> follow_iana_referral(const WhoisServer& iana, std::string_view query,
                                         const std::string& default_referral_host,
                                         std::optional<uint16_t> default_referral_port,
                                         const VerboseLog& log, IanaAnswerFacts* facts) {
  log.line("Querying IANA at: " + iana.endpoint());
  auto answer = query_whois(iana, query, log);
  if (!answer) return answer.error();
  auto host = extract_referral(answer.value());
  if (facts) {
    facts->names_no_server = referral_names_no_server(answer.value());
    facts->referred = host.has_value();
    facts->range = iana_range(answer.value());
  }
  if (host) {
    log.line("IANA referred to: " + *host);
    return WhoisServer::custom(*host, iana.port);
  }
  log.line("No referral found, using default: " + default_referral_host);
  return WhoisServer::custom(default_referral_host, default_referral_port.value_or(iana.port));
}

namespace {

// One lookup of a server that is not IANA, by the exchange of the run.
Result<WhoisReply> ask(const WhoisServer& target, std::string_view query,
                       const LookupSettings& settings, const VerboseLog& log) {
  if (!settings.plain) {
    return remembered_negotiated_query(target, query, settings.rendering, settings.memory, log);
  }
  auto answer = query_whois(target, query, log);
  if (!answer) return answer.error();
  return WhoisReply{std::move(answer).value(), target, false};
}

// Keeps IANA's referral for the TLD of the query, or for the block that
// IANA named when it holds the query; nothing when it named no server.
void remember_referral(const WhoisServer& iana, const QueryScope& scope,
                       const IanaAnswerFacts& facts, const WhoisServer& referred,
                       RunMemory& memory) {
  if (!facts.referred || !rememberable_host(referred.host)) return;
  RememberedReferral referral{iana.endpoint(), scope.tld,     std::nullopt,
                              referred.host,   referred.port, memory.now};
  if (!scope.tld) {
    if (!facts.range || !facts.range->contains(*scope.numbers)) return;
    referral.numbers = facts.range;
  }
  memory.memory.remember(std::move(referral));
}

}  // namespace

Result<WhoisReply> run_query(const WhoisServer& server, std::string_view query,
                             const LookupSettings& settings, const VerboseLog& log,
                             bool* iana_names_no_server) {
  if (server.label != "IANA") {
    if (settings.plain) log.line("Using " + server.label + " server: " + server.endpoint());
    return ask(server, query, settings, log);
  }
  RunMemory* memory = settings.memory;
  const std::optional<QueryScope> scope = memory ? query_scope(query) : std::nullopt;
  // A registry remembered from IANA's earlier answer is asked straight
  // away; if it fails, the memory may be stale, so IANA is asked again.
  std::optional<std::pair<WhoisServer, Error>> remembered_failure;
  if (scope) {
    if (auto remembered = memory->memory.referral_for(server.endpoint(), *scope, memory->now)) {
      log.line("IANA referral for " + scope_name(*remembered) + " remembered from " +
               format_utc_minute(remembered->stored));
      const WhoisServer target = WhoisServer::custom(remembered->host, remembered->port);
      auto reply = ask(target, query, settings, log);
      if (reply) return reply;
      log.line("The remembered registry failed (" + reply.error().message + "): asking IANA again");
      memory->memory.forget_referral(server.endpoint(), *scope, memory->now);
      remembered_failure.emplace(target, reply.error());
    }
  }
  // IANA is always asked plainly: probe and headers go only to the registry.
  IanaAnswerFacts facts;
  auto referred = follow_iana_referral(server, query, settings.default_referral_host,
                                       settings.default_referral_port, log, &facts);
  if (!referred) return referred.error();
  if (scope) remember_referral(server, *scope, facts, referred.value(), *memory);
  // IANA still names the server that just failed: asking it again would
  // only fail again.
  if (remembered_failure && remembered_failure->first == referred.value()) {
    return remembered_failure->second;
  }
  if (iana_names_no_server) *iana_names_no_server = facts.names_no_server;
  return ask(referred.value(), query, settings, log);
}

}  // namespace regscope
