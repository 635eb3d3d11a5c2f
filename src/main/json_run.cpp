#include "main/json_run.hpp"

#include <optional>
#include <ostream>
#include <string>

#include "fields/json_document.hpp"
#include "main/exit_status.hpp"
#include "main/failure_report.hpp"
#include "rdap/rdap_lookup.hpp"
#include "whois/whois_lookup.hpp"

namespace regscope {
namespace {

// The fields looked for in the answers to the query.
ObjectKind object_kind(QueryForm form) {
  switch (form) {
    case QueryForm::Address:
    case QueryForm::Prefix:
    // A reverse-DNS name stands for its addresses: registries answer it
    // with the network's record.
    case QueryForm::ReverseDns:
      return ObjectKind::Network;
    case QueryForm::AsNumber:
      return ObjectKind::Autnum;
    case QueryForm::Domain:
    // A handle names a contact or registrar: read as a domain's record, of
    // which it holds the same kinds of facts (dates, organisation, country).
    case QueryForm::Handle:
    // Ranges are read as the record of the handle or text they look like.
    case QueryForm::AsRange:
    case QueryForm::AddressRange:
    case QueryForm::Text:
      return ObjectKind::Domain;
  }
  return ObjectKind::Domain;
}

JsonDocument new_document(const ParsedQuery& query, const char* protocol) {
  std::optional<std::string> ascii;
  if (query.converted()) ascii = query.sent;
  return JsonDocument(query.typed, ascii, protocol, object_kind(query.form));
}

}  // namespace

int print_whois_json(WhoisResult result, const ParsedQuery& query, bool through_iana,
                     const BuiltinServers& servers, const VerboseLog& log, std::ostream& out,
                     std::ostream& err) {
  // The registry IANA named, RADB's answer in its place, or a server the
  // user chose.
  std::string_view role = "custom";
  if (result.reply.server == servers.radb()) {
    role = "radb";
  } else if (through_iana) {
    role = "registry";
  }
  JsonDocument document = new_document(query, "whois");
  // The answers move into the document: a large one is held once.
  document.add_whois_answer(result.reply.server.endpoint(), role, std::move(result.reply.response));
  if (auto& referral = result.referral) {
    if (referral->reply) {
      document.add_whois_answer(referral->server.endpoint(), "referral",
                                std::move(referral->reply.value().response));
    } else {
      // The user has an answer: a referral that fails only says so.
      report_failure(err, "Referral to " + referral->server.bracketed_endpoint() + " failed",
                     referral->reply.error(), log);
    }
  }
  document.write(out);
  return EXIT_OK;
}

int print_rdap_json(const RdapResult& result, const ParsedQuery& query, const VerboseLog& log,
                    std::ostream& out, std::ostream& err) {
  if (const auto& failure = result.registrar_failure) {
    report_failure(err, "The registrar's RDAP record is not shown", *failure, log);
  }
  JsonDocument document = new_document(query, "rdap");
  const auto& records = result.records;
  for (size_t i = 0; i < records.size(); ++i) {
    // The lookup has parsed every record: this cannot fail.
    document.add_rdap_answer(records[i].url, i == 0 ? "registry" : "registrar", records[i].body,
                             records[i].object_class);
  }
  document.write(out);
  return EXIT_OK;
}

}  // namespace regscope
