#include "main/json_run.hpp"

#include <optional>
#include <ostream>
#include <string>

#include "fields/json_document.hpp"
#include "main/cli_settings.hpp"
#include "main/failure_report.hpp"
#include "rdap/curl_http_client.hpp"
#include "rdap/rdap_lookup.hpp"
#include "rdap/rdap_query.hpp"
#include "text/text.hpp"
#include "whois/whois_lookup.hpp"

namespace regscope {
namespace {

constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILURE_STATUS = 1;
constexpr const char* EMPTY_RESPONSE =
    "Empty response received. Please check if your query is correct.";

// The text road's message, without colour: a script reads it.
int fail_query(std::ostream& err, const Error& error) {
  report_failure(err, "Query failed", error);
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

int run_whois(const Cli& cli, const BuiltinServers& servers, const EnvLookup& env,
              std::ostream& out, std::ostream& err) {
  const VerboseLog log(cli.verbose, err);
  WhoisLookupSettings settings = whois_lookup_settings(cli, servers, env);
  // The answer as the server writes it: no probe, no rendering asked for.
  settings.exchange.plain = true;
  settings.exchange.rendering = {};
  auto lookup = whois_lookup(cli.domain, settings, log);
  if (!lookup) return fail_query(err, lookup.error());
  const WhoisResult& result = lookup.value();
  if (trim(result.reply.response).empty()) {
    err << EMPTY_RESPONSE << '\n';
    return EXIT_FAILURE_STATUS;
  }

  // The registry IANA named, RADB's answer in its place, or a server the
  // user chose.
  std::string_view role = "custom";
  if (result.reply.server == servers.radb()) {
    role = "radb";
  } else if (select_server(cli.domain, settings).label == "IANA") {
    role = "registry";
  }
  JsonDocument document = new_document(cli, "whois");
  document.add_whois_answer(result.reply.server.endpoint(), role, result.reply.response);
  if (const auto& referral = result.referral) {
    if (referral->reply) {
      document.add_whois_answer(referral->server.endpoint(), "referral",
                                referral->reply.value().response);
    } else {
      // The user has an answer: a referral that fails only says so.
      report_failure(err, "Referral to " + referral->server.endpoint() + " failed",
                     referral->reply.error());
    }
  }
  out << document.text();
  return EXIT_OK;
}

int run_rdap(const Cli& cli, const EnvLookup& env, HttpClient& client, std::ostream& out,
             std::ostream& err) {
  const VerboseLog log(cli.verbose, err);
  log.line("Query: " + cli.domain);
  auto lookup = rdap_lookup(cli.domain, rdap_settings(cli, env), client, log);
  if (!lookup) return fail_query(err, lookup.error());
  if (const auto& failure = lookup.value().registrar_failure) {
    report_failure(err, "The registrar's RDAP record is not shown", *failure);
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
