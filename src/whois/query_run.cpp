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

Result<WhoisServer> follow_iana_referral(const WhoisServer& iana, std::string_view query,
                                         const std::string& default_referral_host,
                                         std::optional<uint16_t> default_referral_port,
                                         const VerboseLog& log, bool* names_no_server) {
  log.line("Querying IANA at: " + iana.endpoint());
  auto answer = query_whois(iana, query, log);
  if (!answer) return answer.error();
  if (names_no_server) *names_no_server = referral_names_no_server(answer.value());
  if (auto host = extract_referral(answer.value())) {
    log.line("IANA referred to: " + *host);
    return WhoisServer::custom(*host, iana.port);
  }
  log.line("No referral found, using default: " + default_referral_host);
  return WhoisServer::custom(default_referral_host, default_referral_port.value_or(iana.port));
}

Result<WhoisReply> run_query(const WhoisServer& server, std::string_view query,
                             const LookupSettings& settings, const VerboseLog& log,
                             bool* iana_names_no_server) {
  WhoisServer target = server;
  // IANA is always asked plainly: probe and headers go only to the registry.
  if (server.label == "IANA") {
    auto referred = follow_iana_referral(server, query, settings.default_referral_host,
                                         settings.default_referral_port, log, iana_names_no_server);
    if (!referred) return referred.error();
    target = std::move(referred).value();
  } else if (settings.plain) {
    log.line("Using " + server.label + " server: " + server.endpoint());
  }
  if (!settings.plain) return query_with_capabilities(target, query, settings.rendering, log);
  auto answer = query_whois(target, query, log);
  if (!answer) return answer.error();
  return WhoisReply{std::move(answer).value(), std::move(target), false};
}

}  // namespace regscope
