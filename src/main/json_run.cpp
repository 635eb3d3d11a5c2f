#include "main/json_run.hpp"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "fields/json_document.hpp"
#include "main/query_run.hpp"
#include "main/radb_fallback.hpp"
#include "main/rdap_run.hpp"
#include "main/referral_follow.hpp"
#include "rdap/curl_http_client.hpp"
#include "rdap/rdap_lookup.hpp"
#include "rdap/rdap_query.hpp"
#include "text/terminal_safety.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILURE_STATUS = 1;
constexpr const char* EMPTY_RESPONSE =
    "Empty response received. Please check if your query is correct.";

// The text road's messages without their colour: a script reads them.
int fail(std::ostream& err, const std::string& message) {
  err << neutralize_controls(message) << '\n';
  return EXIT_FAILURE_STATUS;
}

ObjectKind object_kind(RdapKind kind) {
  switch (kind) {
    case RdapKind::Domain:
      return ObjectKind::Domain;
    case RdapKind::Ipv4:
    case RdapKind::Ipv6:
      return ObjectKind::Network;
    case RdapKind::Autnum:
      return ObjectKind::Autnum;
  }
  return ObjectKind::Domain;
}

bool is_ascii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

JsonDocument new_document(const Cli& cli, const char* protocol) {
  const RdapQuery query = classify_rdap_query(cli.domain);
  std::optional<std::string> ascii;
  if (query.kind == RdapKind::Domain && !is_ascii(cli.domain)) ascii = query.domain;
  return JsonDocument(cli.domain, ascii, protocol, object_kind(query.kind));
}

// The role of the run's final answer: the registry IANA named, RADB's in
// its place, or a server the user chose.
std::string_view whois_role(const WhoisServer& first, const WhoisReply& reply,
                            const BuiltinServers& servers) {
  if (reply.server == servers.radb()) return "radb";
  return first.label == "IANA" ? "registry" : "custom";
}

int run_whois(const Cli& cli, const BuiltinServers& servers, const EnvLookup& env,
              std::ostream& out, std::ostream& err) {
  const VerboseLog log(cli.verbose, err);
  log.line("Query: " + cli.domain);
  const WhoisServer first = select_server(cli, servers, env);
  // The answer as the server writes it: no probe, no rendering asked for.
  LookupSettings settings = lookup_settings(cli, servers);
  settings.plain = true;
  settings.rendering = {};

  auto first_reply = run_query(first, cli.domain, settings, log);
  if (!first_reply) return fail(err, "Query failed: " + first_reply.error().message);
  const std::vector<WhoisServer> asked = {first, first_reply.value().server};
  auto reply = apply_radb_fallback(std::move(first_reply).value(), cli, servers, settings, log);
  if (!reply) return fail(err, "Query failed: " + reply.error().message);
  if (trim(reply.value().response).empty()) return fail(err, EMPTY_RESPONSE);

  JsonDocument document = new_document(cli, "whois");
  document.add_whois_answer(reply.value().server.endpoint(),
                            whois_role(first, reply.value(), servers), reply.value().response);
  if (cli.follow) {
    std::vector<WhoisServer> all = asked;
    all.push_back(reply.value().server);
    if (auto referral = follow_referral(reply.value().response, all, cli.domain, log)) {
      if (referral->reply) {
        document.add_whois_answer(referral->server.endpoint(), "referral",
                                  referral->reply.value().response);
      } else {
        // The user has an answer: a referral that fails only says so.
        err << neutralize_controls("Referral to " + referral->server.endpoint() +
                                   " failed: " + referral->reply.error().message)
            << '\n';
      }
    }
  }
  out << document.text();
  return EXIT_OK;
}

int run_rdap(const Cli& cli, const EnvLookup& env, HttpClient& client, std::ostream& out,
             std::ostream& err) {
  const VerboseLog log(cli.verbose, err);
  log.line("Query: " + cli.domain);
  auto lookup = rdap_lookup(cli.domain, {rdap_bootstrap_base(env), cli.server}, client, log);
  if (!lookup) return fail(err, "Query failed: " + lookup.error().message);
  if (const auto& failure = lookup.value().registrar_failure) {
    err << neutralize_controls("The registrar's RDAP record is not shown: " + failure->message)
        << '\n';
  }
  JsonDocument document = new_document(cli, "rdap");
  const auto& records = lookup.value().records;
  for (size_t i = 0; i < records.size(); ++i) {
    // The lookup has parsed every record: this cannot fail.
    document.add_rdap_answer(records[i].url, i == 0 ? "registry" : "registrar", records[i].body);
  }
  out << document.text();
  return EXIT_OK;
}

}  // namespace

int run_json_query(const Cli& cli, const BuiltinServers& servers, const EnvLookup& env,
                   HttpClient& client, std::ostream& out, std::ostream& err) {
  if (cli.rdap) return run_rdap(cli, env, client, out, err);
  return run_whois(cli, servers, env, out, err);
}

int run_json_query(const Cli& cli, const BuiltinServers& servers, const EnvLookup& env,
                   std::ostream& out, std::ostream& err) {
  CurlHttpClient client(std::string(PROGRAM_NAME) + "/" + PROGRAM_VERSION);
  return run_json_query(cli, servers, env, client, out, err);
}

}  // namespace regscope
