/*
 * Chooses the WHOIS server from the command line and environment and runs the lookup there. A
 * lookup that starts at IANA first reads a referral from its answer and moves on to the server
 * named, or to the default one. The last request is a plain query or one with capabilities, as the
 * settings say. Both requests share the deadline fixed in lookup_settings.
 */
#include "main/query_run.hpp"

#include "protocol/whois_query.hpp"
#include "text/text.hpp"

namespace regscope {

// The first rule that applies wins. The port reaches custom servers alone, so a port given without
// a host leaves IANA's own port in place.
WhoisServer select_server(const Cli& cli, const BuiltinServers& servers, const EnvLookup& env) {
  if (cli.is_dn42()) return servers.dn42();
  if (cli.bgptools) return servers.bgptools();
  if (cli.server) return WhoisServer::custom(*cli.server, cli.port);
  // Taken as it stands, even empty: the transport reports what it cannot reach.
  if (auto host = env("WHOIS_SERVER")) return WhoisServer::custom(*host, cli.port);
  return servers.iana();
}

// The first line with either prefix decides, even when it yields no host. The host must be a word
// of its own: "refer: whois.ripe.net" splits into two pieces and gives the second, while
// "refer:whois.arin.net" is one piece and gives nothing.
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

// Tells an empty referral line from a missing one, which extract_referral answers alike with
// nullopt.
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
                                         const VerboseLog& log, const LookupDeadline& deadline,
                                         bool* names_no_server) {
  log.line("Querying IANA at: " + iana.endpoint());
  auto answer = query_whois(iana, query, log, deadline);
  if (!answer) return answer.error();
  if (names_no_server) *names_no_server = referral_names_no_server(answer.value());
  if (auto host = extract_referral(answer.value())) {
    log.line("IANA referred to: " + *host);
    // A referral carries no port here, so the host is asked on the port IANA was asked on.
    return WhoisServer::custom(*host, iana.port);
  }
  log.line("No referral found, using default: " + default_referral_host);
  return WhoisServer::custom(default_referral_host, default_referral_port.value_or(iana.port));
}

bool use_plain_path(const Cli& cli) {
  return cli.no_server_color && !cli.markdown && !cli.images;
}

LookupSettings lookup_settings(const Cli& cli, const BuiltinServers& servers) {
  LookupSettings settings;
  settings.default_referral_host = servers.default_referral_host;
  settings.default_referral_port = servers.default_referral_port;
  settings.plain = use_plain_path(cli);
  if (cli.mtf) settings.rendering.preferred_scheme = "mtf";
  settings.rendering.markdown = cli.markdown;
  settings.rendering.images = cli.images;
  // The time starts to run here, not at the first request.
  settings.deadline = LookupDeadline::after(cli.timeout);
  return settings;
}

Result<WhoisReply> run_query(const WhoisServer& server, std::string_view query,
                             const LookupSettings& settings, const VerboseLog& log) {
  WhoisServer target = server;
  bool names_no_server = false;
  // IANA is always asked plainly: probe and headers go only to the registry.
  if (server.label == "IANA") {
    auto referred = follow_iana_referral(server, query, settings.default_referral_host,
                                         settings.default_referral_port, log, settings.deadline,
                                         &names_no_server);
    if (!referred) return referred.error();
    target = std::move(referred).value();
  } else if (settings.plain) {
    log.line("Using " + server.label + " server: " + server.endpoint());
  }
  if (!settings.plain) {
    auto reply = query_with_capabilities(target, query, settings.rendering, log, settings.deadline);
    if (reply) reply.value().iana_names_no_server = names_no_server;
    return reply;
  }
  auto answer = query_whois(target, query, log, settings.deadline);
  if (!answer) return answer.error();
  return WhoisReply{std::move(answer).value(), std::move(target), false, names_no_server};
}

}  // namespace regscope
