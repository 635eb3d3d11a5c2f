#include "main/json_writer.hpp"

#include <string>
#include <string_view>

namespace regscope {
namespace {

struct RoleName {
  AnswerRole role;
  std::string_view name;
};
constexpr RoleName ROLE_NAMES[] = {
    {AnswerRole::Registry, "registry"},
    {AnswerRole::Registrar, "registrar"},
    {AnswerRole::Referral, "referral"},
    {AnswerRole::Radb, "radb"},
    {AnswerRole::Custom, "custom"},
    // The registry's WHOIS server, as IANA names it.
    {AnswerRole::Dates, "registry"},
};

std::string_view role_name(AnswerRole role) {
  for (const auto& [known, name] : ROLE_NAMES) {
    if (known == role) return name;
  }
  return "custom";
}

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

}  // namespace

JsonWriter::JsonWriter(const VerboseLog& log, std::ostream& out, std::ostream& err)
    : log_(log), out_(out), err_(err) {}

void JsonWriter::begin(const ParsedQuery& query) {
  query_ = query;
  document_.reset();
}

void JsonWriter::partial_failure(const PartialFailure& failure) {
  report_failure(err_, failure_of(failure.kind), failure.error, log_, failure.server);
}

// The document's protocol is its first answer's.
JsonDocument& JsonWriter::document(std::string_view protocol) {
  if (!document_) {
    std::optional<std::string> ascii;
    if (query_.converted()) ascii = query_.sent;
    document_.emplace(query_.typed, ascii, std::string(protocol), object_kind(query_.form));
  }
  return *document_;
}

void JsonWriter::answer(Answer answer) {
  const std::string_view role = role_name(answer.role);
  if (auto* whois = std::get_if<WhoisAnswer>(&answer.content)) {
    JsonDocument& into = document("whois");
    if (answer.role == AnswerRole::Dates) {
      into.add_whois_dates(whois->server.endpoint(), role, std::move(whois->text));
    } else {
      into.add_whois_answer(whois->server.endpoint(), role, std::move(whois->text));
    }
    return;
  }
  auto& rdap = std::get<RdapAnswer>(answer.content);
  document("rdap").add_rdap_answer(std::move(rdap.url), role, std::move(rdap.document),
                                   rdap.object_class);
}

void JsonWriter::failed(Failure failure, const Error& error) {
  report_failure(err_, failure, error, log_);
  // A script reading many documents learns of this lookup too, and why it
  // failed: by the kind it can branch on.
  document({}).set_error(error_kind_name(error.kind), error.message);
}

void JsonWriter::end() {
  write(document("whois"));
  document_.reset();
}

// The one place a document meets the stream: indented, as people read it.
void JsonWriter::write(const JsonDocument& finished) {
  finished.write(out_);
}

}  // namespace regscope
