// The query is the user's text, often pasted from an answer or a log: any
// text is read without breaking the run, and what it is read as holds
// together. The first byte chooses how it is read (by its form, as a
// name, as typed); the rest is the query, and also given to the number
// parsers as the line of an answer would be.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "query/domain_name.hpp"
#include "query/parsed_query.hpp"
#include "query/reverse_dns.hpp"

using namespace regscope;

namespace {

bool one_line(const std::string& text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  }
  return true;
}

// A range stands for numbers in order, shows on one line and survives its
// text form.
void check_range(const NumberRange& range) {
  if (range.last < range.first || !one_line(range.describe())) std::abort();
  if (range_from_text(to_text(range)) != range) std::abort();
  if (range.kind != NumberKind::Asn && parse_address_range(range.describe()) != range) {
    std::abort();
  }
}

bool names_numbers(QueryForm form) {
  switch (form) {
    case QueryForm::AsNumber:
    case QueryForm::AsRange:
    case QueryForm::Address:
    case QueryForm::Prefix:
    case QueryForm::AddressRange:
    case QueryForm::ReverseDns:
      return true;
    case QueryForm::Handle:
    case QueryForm::Domain:
    case QueryForm::Text:
      return false;
  }
  return false;
}

void check_query(const ParsedQuery& query) {
  if (names_numbers(query.form) != query.numbers.has_value()) std::abort();
  if (query.numbers) check_range(*query.numbers);
  const bool as_numbers = query.form == QueryForm::AsNumber || query.form == QueryForm::AsRange;
  if (query.numbers && as_numbers != (query.numbers->kind == NumberKind::Asn)) std::abort();
  if (query.form == QueryForm::AsNumber && query.numbers->first != query.numbers->last) {
    std::abort();
  }
  if (query.form == QueryForm::Address && query.numbers->first != query.numbers->last) {
    std::abort();
  }
  // A domain's TLD is the last label of what is sent, and nothing else has one.
  if (query.is_domain() != !query.tld.empty()) std::abort();
  if (query.is_domain() &&
      (!is_domain_name(query.sent) || query.tld != top_level_domain(query.sent))) {
    std::abort();
  }
  if (query.form == QueryForm::ReverseDns && reverse_dns_range(query.name) != query.numbers) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  constexpr ObjectForm FORMS[] = {ObjectForm::ByForm, ObjectForm::Name, ObjectForm::AsTyped};
  const ObjectForm form = FORMS[data[0] % 3];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  if (const auto query = parse_query(text, form)) check_query(query.value());
  if (const auto range = parse_address_range(text)) check_range(*range);
  if (const auto range = parse_as_range(text)) check_range(*range);
  if (const auto number = parse_as_number(text)) {
    if (parse_as_range(text) != NumberRange::as_numbers(*number, *number)) std::abort();
  }
  if (const auto range = reverse_dns_range(text)) check_range(*range);
  return 0;
}
