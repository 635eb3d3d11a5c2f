// Any server's answer through the field extraction and the --json
// document: nothing may crash, every source must point at a line of the
// answer, every date must be an ISO date, no list may hold a value twice
// or grow past its bound, an answer that holds nothing gives no field, and
// the document must stay safe to print; asked only for the dates RDAP
// lacks, an answer lends no other field. Each line is read as a date too,
// in every order of day and month.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "fields/json_document.hpp"
#include "fields/registry_date.hpp"
#include "json/bounded_json.hpp"
#include "text/ascii.hpp"
#include "text/output_safety.hpp"
#include "text/text.hpp"

using namespace regscope;

namespace {

// YYYY-MM-DD, or YYYY-MM-DDTHH:MM:SSZ.
bool is_iso_date(const std::string& date) {
  auto digits = [&](size_t from, size_t count) {
    for (size_t i = from; i < from + count; ++i) {
      if (i >= date.size() || !is_ascii_digit(date[i])) return false;
    }
    return true;
  };
  const bool day = date.size() >= 10 && digits(0, 4) && date[4] == '-' && digits(5, 2) &&
                   date[7] == '-' && digits(8, 2);
  if (!day) return false;
  if (date.size() == 10) return true;
  return date.size() == 20 && date[10] == 'T' && digits(11, 2) && date[13] == ':' &&
         digits(14, 2) && date[16] == ':' && digits(17, 2) && date[19] == 'Z';
}

void check_fields(const JsonDocument& document, size_t lines) {
  const nlohmann::json& fields = document.found().fields;
  if (!document.holds_object() && !fields.empty()) std::abort();
  for (const char* date : {"created", "updated", "expires"}) {
    if (fields.contains(date) && !is_iso_date(fields[date].get<std::string>())) std::abort();
  }
  for (const auto& [name, value] : fields.items()) {
    if (!value.is_array()) continue;
    if (value.size() > MAX_LIST_ITEMS) std::abort();
    std::set<std::string> seen;
    for (const auto& item : value) {
      // Strings as they are: escaping may make two strings alike.
      if (!seen.insert(item.is_string() ? item.get<std::string>() : item.dump()).second) {
        std::abort();
      }
    }
  }
  // Whatever is found was read on a line that is there.
  const nlohmann::json sources = document.found().sources.flatten();
  for (const auto& source : sources.items()) {
    if (source.key().size() >= 5 && source.key().substr(source.key().size() - 5) == "/line" &&
        (source.value().get<size_t>() < 1 || source.value().get<size_t>() > lines)) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string answer(reinterpret_cast<const char*>(data), size);
  const size_t lines = split_lines(answer).size();
  for (const auto kind : {ObjectKind::Domain, ObjectKind::Network, ObjectKind::Autnum}) {
    // The query names the domain that the answer's records may name, or
    // one that none does.
    for (const char* query : {"example.com", "example.pt"}) {
      JsonDocument document(query, std::nullopt, "whois", kind);
      document.add_whois_answer("192.0.2.1:43", "registry", answer);
      check_fields(document, lines);
      if (check_output_safety(document.text())) std::abort();
    }
  }
  for_each_line(answer, [](std::string_view line) {
    for (const auto order :
         {DayMonthOrder::Unknown, DayMonthOrder::DayFirst, DayMonthOrder::MonthFirst}) {
      if (const auto date = parse_registry_date(line, order); date && !is_iso_date(*date)) {
        std::abort();
      }
    }
  });
  // The same bytes as the WHOIS answer asked for the dates that an RDAP
  // record lacks: it lends those dates, nothing else.
  static const ParsedJson undated =
      parse_bounded_json(R"({"objectClassName": "domain", "ldhName": "example.com"})").value();
  JsonDocument dated("example.com", std::nullopt, "rdap", ObjectKind::Domain);
  dated.add_rdap_answer("https://rdap.example/x", "registry", undated);
  const nlohmann::json before = dated.found().fields;
  dated.add_whois_dates("192.0.2.1:43", "registry", answer);
  for (const auto& [name, value] : dated.found().fields.items()) {
    if (before.contains(name)) continue;
    if (name != "created" && name != "updated" && name != "expires") std::abort();
  }
  check_fields(dated, lines);
  if (check_output_safety(dated.text())) std::abort();
  // The same bytes as an RDAP answer, of a class named or not.
  for (const char* asked : {"", "domain", "ip network", "autnum"}) {
    JsonDocument rdap("example.com", std::nullopt, "rdap", ObjectKind::Domain);
    if (rdap.add_rdap_body("https://rdap.example/x", "registry", answer, asked) &&
        check_output_safety(rdap.text())) {
      std::abort();
    }
  }
  return 0;
}
