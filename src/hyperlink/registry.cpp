/*
 * Keeps the fixed facts about each registry in one constant table and answers lookups by scanning
 * it, either from the enumerator to its row or from a source name back to the enumerator.
 */
#include "hyperlink/registry.hpp"

namespace regscope {
namespace {

// The views refer to string literals, so what the lookups return stays valid for the whole run.
struct RirRow {
  Rir rir;
  std::string_view identifier;
  std::string_view source_name;
  QueryPage page;
};

constexpr RirRow RIR_TABLE[] = {
    {Rir::Ripe, "ripe", "RIPE", {"/db-web-ui/query", "searchtext"}},
    {Rir::Arin, "arin", "ARIN", {"/rdap/", "query"}},
    {Rir::Apnic, "apnic", "APNIC", {"/apnic-bin/whois.pl", "searchtext"}},
    {Rir::Lacnic, "lacnic", "LACNIC", {"/home", "searchtext"}},
    {Rir::Afrinic, "afrinic", "AFRINIC", {"/whois", "searchtext"}},
};

const RirRow& row_of(Rir rir) {
  for (const auto& row : RIR_TABLE) {
    if (row.rir == rir) return row;
  }
  return RIR_TABLE[0];  // unreachable: every enumerator has a row
}

}  // namespace

std::string_view rir_identifier(Rir rir) {
  return row_of(rir).identifier;
}

std::string_view rir_source_name(Rir rir) {
  return row_of(rir).source_name;
}

QueryPage rir_query_page(Rir rir) {
  return row_of(rir).page;
}

std::optional<Rir> rir_from_source_name(std::string_view name) {
  for (const auto& row : RIR_TABLE) {
    // Compares the whole name with case, so "ripe" and "RIPE-NONAUTH" find no row.
    if (row.source_name == name) return row.rir;
  }
  return std::nullopt;
}

}  // namespace regscope
