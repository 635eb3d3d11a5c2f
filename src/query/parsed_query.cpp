/*
 * Turns typed text into one ParsedQuery in a fixed order: the text to send first, then the
 * lower-case name, then the form. Numbers are tried before names, and read_name runs only when
 * read_numbers has claimed nothing. The reverse-DNS test reads query.name, so that must be filled
 * before either runs. A query that neither claims keeps the default form, Text.
 */
#include "query/parsed_query.hpp"

#include <utility>

#include "query/domain_name.hpp"
#include "query/handle.hpp"
#include "query/reverse_dns.hpp"
#include "text/idna.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

constexpr size_t MAX_NAME_BYTES = 1024;
constexpr std::string_view DN42_AS_PREFIX = "AS42424";

// The text's ASCII form (lower case, A-labels), or the text lower-cased
// when it is no valid domain name: a registry then finds no such name.
std::string as_name(std::string_view text) {
  if (ends_with(text, ".")) text.remove_suffix(1);
  if (text.size() > MAX_NAME_BYTES) return to_lower(text);
  auto ascii = to_ascii_domain(text);
  return ascii ? std::move(ascii).value() : to_lower(text);
}

bool read_numbers(ParsedQuery& query) {
  const std::string_view sent = query.sent;
  if (const auto number = parse_as_number(sent)) {
    query.form = QueryForm::AsNumber;
    query.numbers = NumberRange::as_numbers(*number, *number);
    query.as_prefix = !sent.empty() && (sent[0] == 'A' || sent[0] == 'a');
    return true;
  }
  // A dash alone decides nothing: "AS5-AS4" fails as a range of AS numbers and of addresses, and
  // is left to read_name.
  const bool dash = contains(sent, "-");
  if (dash) {
    if (auto range = parse_as_range(sent)) {
      query.form = QueryForm::AsRange;
      query.numbers = std::move(range);
      return true;
    }
  }
  auto range = parse_address_range(sent);
  if (!range) return false;
  query.numbers = std::move(range);
  const size_t slash = sent.find('/');
  if (dash && slash == std::string_view::npos) {
    query.form = QueryForm::AddressRange;
    return true;
  }
  query.form = slash == std::string_view::npos ? QueryForm::Address : QueryForm::Prefix;
  query.address = parse_address(sent.substr(0, slash))->first;
  return true;
}

void read_name(ParsedQuery& query) {
  if (looks_like_handle(query.sent)) {
    query.form = QueryForm::Handle;
    return;
  }
  if (!is_domain_name(query.sent)) return;
  query.form = QueryForm::Domain;
  query.tld = std::string(top_level_domain(query.sent));
  // A name under a reverse zone that yields no range, such as "1.2.3.4.5.in-addr.arpa", stays a
  // Domain without numbers.
  if (auto range = reverse_dns_range(query.name)) {
    query.form = QueryForm::ReverseDns;
    query.numbers = std::move(range);
  }
}

}  // namespace

Result<ParsedQuery> parse_query(std::string_view typed, ObjectForm form) {
  auto text = to_ascii_query(typed, form);
  if (!text) return text.error();
  ParsedQuery query;
  // Assigns the base part only, so the fields of ParsedQuery itself keep their defaults until they
  // are read below.
  static_cast<QueryText&>(query) = std::move(text).value();
  query.name = as_name(query.sent);
  query.dn42_as_number = starts_with(to_upper(query.sent), DN42_AS_PREFIX);
  if (!read_numbers(query)) read_name(query);
  return query;
}

}  // namespace regscope
