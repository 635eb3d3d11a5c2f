/*
 * Collects fields from one WHOIS answer by running a table of spellings over its entries. The
 * answer is cut to a bound, split once, and searched for its day and month order; each table row
 * that applies then goes through Finder::find, which chooses entries and lets record convert and
 * store the value with its source line. A value that does not convert counts as no match, so the
 * search goes on. Rows share the paragraph of the range found, so a range's row has to run before
 * the rows confined to that paragraph.
 */
#include "fields/whois_fields.hpp"

#include <optional>
#include <vector>

#include "fields/epp_status.hpp"
#include "fields/field_spellings.hpp"
#include "fields/field_values.hpp"
#include "fields/registry_date.hpp"
#include "fields/whois_entries.hpp"
#include "text/ascii.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

// The value that `spelling` finds in `entry`, or none when it does not
// match.
std::optional<std::string_view> matched_value(const WhoisEntry& entry, std::string_view spelling) {
  // A spelling with "~" is a phrase that a line without a key must begin with. Only the line is
  // lowered, so the phrase must be in lower case already. Comment lines have no key either and can
  // match here, though not below.
  if (starts_with(spelling, "~")) {
    if (!entry.key.empty()) return std::nullopt;
    const std::string_view phrase = spelling.substr(1);
    if (entry.value.size() < phrase.size() ||
        ascii_lower(entry.value.substr(0, phrase.size())) != phrase) {
      return std::nullopt;
    }
    return trim(entry.value.substr(phrase.size()));
  }
  if (entry.comment) return std::nullopt;
  const size_t slash = spelling.find('/');
  // Without a slash the key matches under any heading or none.
  if (slash == std::string_view::npos) {
    if (entry.key != spelling) return std::nullopt;
    return entry.value;
  }
  // The part before the first slash must equal the section and the rest the key; an empty rest
  // asks for a bare value under that heading.
  if (entry.section != spelling.substr(0, slash) || entry.key != spelling.substr(slash + 1)) {
    return std::nullopt;
  }
  return entry.value;
}

// State for one answer. `object_paragraph` stays empty until an address or AS range has been
// stored.
struct Finder {
  std::string_view answer;
  size_t index;
  DayMonthOrder order;
  FoundFields& found;
  std::optional<size_t> object_paragraph;

  // Records the value of `row` read from `value` at `line`; false when the
  // value is not one of its kind.
  bool record(const FieldSpellings& row, std::string_view value, const WhoisEntry& entry) {
    const nlohmann::json source = line_source(index, entry.line);
    auto set = [&](std::string_view path, auto&& result) {
      if (!result) return false;
      set_field(found, path, *result, source);
      return true;
    };
    switch (row.value) {
      case ValueKind::Text:
        return set(row.path, text_value(value));
      case ValueKind::DomainName:
        return set(row.path, domain_value(value));
      case ValueKind::Date:
        return set(row.path, parse_registry_date(value, order));
      case ValueKind::Dnssec:
        return set(row.path, dnssec_value(value));
      case ValueKind::Email:
        return set(row.path, email_value(value));
      case ValueKind::Phone:
        return set(row.path, phone_value(value));
      case ValueKind::Host: {
        const auto host = host_value(value);
        if (host) append_field(found, row.path, *host, source);
        return host.has_value();
      }
      case ValueKind::Status: {
        auto status = whois_status(value);
        // text_value serves only as a filter here; what gets stored is the status itself.
        if (status && !text_value(*status)) status.reset();
        if (status) append_field(found, row.path, *status, source);
        return status.has_value();
      }
      case ValueKind::Cidr: {
        // One line may hold several prefixes; a single one is enough for the line to count as
        // found.
        const auto prefixes = cidr_values(value);
        for (const auto& prefix : prefixes) append_field(found, row.path, prefix, source);
        return !prefixes.empty();
      }
      case ValueKind::AddressRange: {
        const auto range = address_range_value(value);
        if (!range) return false;
        const std::string path(row.path);
        set_field(found, path + "/start", range->start, source);
        set_field(found, path + "/end", range->end, source);
        if (range->cidr) append_field(found, path + "/cidr", *range->cidr, source);
        // Confines later rows to this block, so a "country" line in a route's paragraph is not
        // taken for the network's.
        object_paragraph = entry.block;
        return true;
      }
      case ValueKind::AsRange: {
        const auto range = as_range_value(value);
        if (!range) return false;
        const std::string path(row.path);
        set_field(found, path + "/start", range->start, source);
        set_field(found, path + "/end", range->end, source);
        object_paragraph = entry.block;
        return true;
      }
    }
    return false;
  }

  void find(const FieldSpellings& row, const std::vector<WhoisEntry>& entries) {
    const bool list = row.value == ValueKind::Host || row.value == ValueKind::Status ||
                      row.value == ValueKind::Cidr;
    // A confined row finds nothing as long as no range has been stored.
    auto usable = [&](const WhoisEntry& entry) {
      return !row.object_paragraph || (object_paragraph && entry.block == *object_paragraph);
    };
    auto try_entry = [&](const WhoisEntry& entry, std::string_view spelling) {
      if (!usable(entry)) return false;
      const auto value = matched_value(entry, spelling);
      return value && record(row, *value, entry);
    };
    switch (row.pick) {
      case Pick::FirstLine:
        // Lines form the outer loop, so the earliest usable line wins whichever spelling it has.
        // List kinds go on through all lines, and the break keeps one line from being added under
        // two spellings.
        for (const auto& entry : entries) {
          for (const auto spelling : row.spellings) {
            if (try_entry(entry, spelling)) {
              if (!list) return;
              break;
            }
          }
        }
        return;
      case Pick::LastLine:
        // Reads from the bottom and stops at the first usable line, for list kinds too.
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
          for (const auto spelling : row.spellings) {
            if (try_entry(*entry, spelling)) return;
          }
        }
        return;
      case Pick::FirstSpelling:
        // Spellings form the outer loop, so an earlier spelling wins even when a later one matches
        // nearer the top.
        for (const auto spelling : row.spellings) {
          for (const auto& entry : entries) {
            if (try_entry(entry, spelling)) return;
          }
        }
        return;
    }
  }
};

}  // namespace

FoundFields whois_fields(std::string_view answer, ObjectKind kind, size_t answer_index) {
  if (answer.size() > MAX_FIELD_SCAN_BYTES) {
    // Cut at a line end so that no value is read half.
    const size_t newline = answer.rfind('\n', MAX_FIELD_SCAN_BYTES);
    // If no line ends within the bound, nothing is kept.
    answer = answer.substr(0, newline == std::string_view::npos ? 0 : newline + 1);
  }
  FoundFields found;
  const std::vector<WhoisEntry> entries = whois_entries(answer);
  // The finder holds a reference to `found`, so what each row stores is in place when it is
  // returned below.
  Finder finder{answer, answer_index, declared_day_month_order(answer), found, std::nullopt};
  for (const FieldSpellings& row : WHOIS_FIELD_SPELLINGS) {
    if (row.kind != kind && !row.every_kind) continue;
    finder.find(row, entries);
  }
  return found;
}

}  // namespace regscope
