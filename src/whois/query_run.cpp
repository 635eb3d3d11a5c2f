#include "whois/query_run.hpp"

#include "protocol/whois_query.hpp"
#include "text/text.hpp"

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

Result<IanaAnswer> ask_iana(const WhoisServer& iana, std::string_view query, const VerboseLog& log,
                            const LookupDeadline& deadline) {
  log.line("Querying IANA at: " + iana.endpoint());
  auto reply = query_whois(iana, query, log, deadline);
  if (!reply) return reply.error();
  const std::string& answer = reply.value().response;
  return IanaAnswer{extract_referral(answer), referral_names_no_server(answer),
                    reply.value().asked.front()};
}

WhoisServer referred_server(const WhoisServer& iana, const IanaAnswer& referral,
                            const LookupSettings& settings, const VerboseLog& log) {
  if (referral.host) {
    log.line("IANA referred to: " + *referral.host);
    return WhoisServer::custom(*referral.host, iana.port);
  }
  log.line("No referral found, using default: " + settings.default_referral_host);
  return WhoisServer::custom(settings.default_referral_host,
                             settings.default_referral_port.value_or(iana.port));
}

Result<IanaReferral> follow_iana_referral(const WhoisServer& iana, std::string_view query,
                                          const std::string& default_referral_host,
                                          std::optional<uint16_t> default_referral_port,
                                          const VerboseLog& log, const LookupDeadline& deadline) {
  auto answer = ask_iana(iana, query, log, deadline);
  if (!answer) return answer.error();
  LookupSettings settings;
  settings.default_referral_host = default_referral_host;
  settings.default_referral_port = default_referral_port;
  return IanaReferral{referred_server(iana, answer.value(), settings, log),
                      answer.value().names_no_server, answer.value().iana};
}

Result<WhoisReply> ask_server(const WhoisServer& server, std::string_view query,
                              const LookupSettings& settings, const VerboseLog& log) {
  if (settings.plain) return query_whois(server, query, log, settings.deadline);
  return query_with_capabilities(server, query, settings.rendering, log, settings.deadline);
}

Result<WhoisReply> run_query(const WhoisServer& server, std::string_view query,
                             const LookupSettings& settings, const VerboseLog& log,
                             bool* iana_names_no_server) {
  WhoisServer target = server;
  std::optional<SocketAddress> iana;
  // IANA is always asked plainly: probe and headers go only to the registry.
  if (server.label == "IANA") {
    auto referred = follow_iana_referral(server, query, settings.default_referral_host,
                                         settings.default_referral_port, log, settings.deadline);
    if (!referred) return referred.error();
    target = std::move(referred.value().server);
    if (iana_names_no_server) *iana_names_no_server = referred.value().names_no_server;
    iana = referred.value().iana;
  } else if (settings.plain) {
    log.line("Using " + server.label + " server: " + server.endpoint());
  }
  auto reply = ask_server(target, query, settings, log);
  if (reply && iana) reply.value().asked.insert(reply.value().asked.begin(), *iana);
  return reply;
}

}  // namespace regscope
