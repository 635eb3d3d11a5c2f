#include "fields/whois_fields.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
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

constexpr size_t NONE = static_cast<size_t>(-1);
// An answer holds one record of the queried name, two when a registrar's
// follows the registry's; more are read no further, which bounds the work
// a hostile answer of many records makes.
constexpr size_t MOST_RECORDS = 8;

// A spelling of field_spellings.hpp, taken apart.
struct Spelling {
  enum Kind { Key, SectionKey, SectionBare, Phrase } kind = Key;
  std::string_view section;
  std::string_view key;  // the key, or the phrase
};

Spelling parse_spelling(std::string_view spelling) {
  if (starts_with(spelling, "~")) return {Spelling::Phrase, {}, spelling.substr(1)};
  const size_t slash = spelling.find('/');
  if (slash == std::string_view::npos) return {Spelling::Key, {}, spelling};
  const std::string_view section = spelling.substr(0, slash);
  const std::string_view key = spelling.substr(slash + 1);
  return {key.empty() ? Spelling::SectionBare : Spelling::SectionKey, section, key};
}

using Lines = std::vector<uint32_t>;

// The answer's entries by what spellings look up: keys (and their notes),
// the keys of bare lines read loosely, headings over bare lines.
struct EntryIndex {
  std::unordered_map<std::string_view, Lines> by_key;
  std::unordered_map<std::string_view, Lines> by_loose_key;
  std::unordered_map<std::string_view, Lines> by_section;
  Lines unkeyed;  // bare lines and comments, for phrases

  explicit EntryIndex(const std::vector<WhoisEntry>& entries) {
    for (size_t i = 0; i < entries.size(); ++i) {
      const WhoisEntry& entry = entries[i];
      const auto at = static_cast<uint32_t>(i);
      if (!entry.key.empty()) {
        by_key[entry.key].push_back(at);
        if (!entry.key_other.empty() && entry.key_other != entry.key) {
          by_key[entry.key_other].push_back(at);
        }
        continue;
      }
      unkeyed.push_back(at);
      if (entry.comment) continue;
      for (const auto& [key, value] : entry.loose) {
        Lines& lines = by_loose_key[key];
        if (lines.empty() || lines.back() != at) lines.push_back(at);
      }
      if (!entry.section.empty()) by_section[entry.section].push_back(at);
      if (!entry.section_other.empty() && entry.section_other != entry.section) {
        by_section[entry.section_other].push_back(at);
      }
    }
  }

  const Lines& lookup(const std::unordered_map<std::string_view, Lines>& map,
                      std::string_view key) const {
    static const Lines none;
    const auto found = map.find(key);
    return found == map.end() ? none : found->second;
  }
};

bool has_key(const WhoisEntry& entry, std::string_view key) {
  return entry.key == key || (!entry.key_other.empty() && entry.key_other == key);
}

bool under(const WhoisEntry& entry, std::string_view section) {
  return entry.section == section ||
         (!entry.section_other.empty() && entry.section_other == section);
}

// The value that `spelling` finds in `entry`, or none when it does not
// match.
std::optional<std::string_view> matched_value(const WhoisEntry& entry, const Spelling& spelling) {
  switch (spelling.kind) {
    case Spelling::Phrase: {
      if (!entry.key.empty()) return std::nullopt;
      const std::string_view phrase = spelling.key;
      if (entry.value.size() < phrase.size() ||
          !equals_ignoring_ascii_case(entry.value.substr(0, phrase.size()), phrase)) {
        return std::nullopt;
      }
      return trim(entry.value.substr(phrase.size()));
    }
    case Spelling::Key:
      if (entry.comment) return std::nullopt;
      if (has_key(entry, spelling.key)) return entry.value;
      if (entry.key.empty()) {
        for (const auto& [key, value] : entry.loose) {
          if (key == spelling.key) return value;
        }
      }
      return std::nullopt;
    case Spelling::SectionKey:
      if (entry.comment || !has_key(entry, spelling.key) || !under(entry, spelling.section)) {
        return std::nullopt;
      }
      return entry.value;
    case Spelling::SectionBare:
      if (entry.comment || !entry.key.empty() || !under(entry, spelling.section)) {
        return std::nullopt;
      }
      return entry.value;
  }
  return std::nullopt;
}

// Whether a heading names another object than the domain (OBJECT_HEADING_WORDS).
bool heads_object(std::string_view heading) {
  for (const std::string_view word : split_whitespace(heading)) {
    if (std::find(std::begin(OBJECT_HEADING_WORDS), std::end(OBJECT_HEADING_WORDS), word) !=
        std::end(OBJECT_HEADING_WORDS)) {
      return true;
    }
  }
  return false;
}

// A part of the answer read on its own: one record, or the whole answer.
struct Region {
  size_t begin = 0;  // entries
  size_t end = 0;
  size_t name_entry = NONE;  // the line naming the record's domain
  std::string name;          // that domain, in A-labels, lower case
};

// The records of the queried name, in their order; the whole answer when
// it names no record so, or no query is given.
std::vector<Region> regions_of(const std::vector<WhoisEntry>& entries, const EntryIndex& index,
                               ObjectKind kind, std::string_view query) {
  const Region whole{0, entries.size(), NONE, {}};
  if (kind != ObjectKind::Domain) return {whole};
  // Where each record starts, and the name it gives.
  std::vector<std::pair<size_t, std::string>> starts;
  auto collect = [&](std::string_view spelling_text) {
    const Spelling spelling = parse_spelling(spelling_text);
    const Lines* lines = nullptr;
    if (spelling.kind == Spelling::SectionBare) {
      lines = &index.lookup(index.by_section, spelling.section);
    } else {
      lines = &index.lookup(index.by_key, spelling.key);
    }
    for (const uint32_t at : *lines) {
      // Under "Domain name:" the first line is the name.
      if (spelling.kind == Spelling::SectionBare && entries[at].rank_in_section > 0) continue;
      const auto value = matched_value(entries[at], spelling);
      if (!value) continue;
      if (auto name = domain_value(*value)) starts.emplace_back(at, std::move(*name));
    }
  };
  for (const auto spelling : spellings::NAME) collect(spelling);
  for (const auto spelling : spellings::RECORD_START) collect(spelling);
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end(),
                           [](const auto& a, const auto& b) { return a.first == b.first; }),
               starts.end());
  if (starts.empty()) return {whole};

  std::string wanted = ascii_lower(query);
  while (!wanted.empty() && wanted.back() == '.') wanted.pop_back();
  std::vector<Region> records;
  for (size_t i = 0; i < starts.size(); ++i) {
    const auto& [at, name] = starts[i];
    // A second line of the same paragraph naming the same domain
    // ("Domain: x" then "Domain Name: x") starts nothing.
    if (!records.empty() && records.back().name == name &&
        entries[records.back().name_entry].block == entries[at].block) {
      continue;
    }
    if (!records.empty()) records.back().end = at;
    records.push_back({records.empty() ? 0 : at, entries.size(), at, name});
  }
  std::vector<Region> chosen;
  for (Region& record : records) {
    if (record.name == wanted && chosen.size() < MOST_RECORDS) chosen.push_back(std::move(record));
  }
  if (!chosen.empty()) return chosen;
  // No record names the query: an answer that names its domain in no way
  // the spellings know, after IANA's record of its TLD. That record, up to
  // its "source:" line, is left out.
  std::vector<Region> rest;
  size_t from = 0;
  for (const Region& record : records) {
    if (wanted.size() <= record.name.size() || !ends_with(wanted, "." + record.name)) continue;
    size_t end = record.end;
    for (size_t i = record.name_entry; i < record.end; ++i) {
      if (entries[i].key == "source") {
        end = i + 1;
        break;
      }
    }
    if (record.begin > from) rest.push_back({from, record.begin, NONE, {}});
    from = end;
  }
  if (from == 0) {
    Region all = whole;
    all.name_entry = starts.front().first;
    all.name = starts.front().second;
    return {all};
  }
  if (from < entries.size()) rest.push_back({from, entries.size(), NONE, {}});
  if (rest.size() > MOST_RECORDS) rest.resize(MOST_RECORDS);
  return rest;
}

class Finder {
 public:
  Finder(const std::vector<WhoisEntry>& entries, const EntryIndex& index, const Region& region,
         size_t answer_index, DayMonthOrder order, FoundFields& found)
      : entries_(entries),
        index_(index),
        region_(region),
        answer_index_(answer_index),
        order_(order),
        found_(found) {
    mark_blocks();
  }

  void find(const FieldSpellings& row) {
    // Every line any spelling matches, with the spelling's rank.
    std::vector<std::pair<uint32_t, uint32_t>> candidates;
    for (size_t rank = 0; rank < row.spellings.size(); ++rank) {
      const Spelling spelling = parse_spelling(row.spellings[rank]);
      auto add = [&](const Lines& lines) {
        auto from = std::lower_bound(lines.begin(), lines.end(), region_.begin);
        for (; from != lines.end() && *from < region_.end; ++from) {
          candidates.emplace_back(*from, static_cast<uint32_t>(rank));
        }
      };
      switch (spelling.kind) {
        case Spelling::Key:
          add(index_.lookup(index_.by_key, spelling.key));
          add(index_.lookup(index_.by_loose_key, spelling.key));
          break;
        case Spelling::SectionKey:
          add(index_.lookup(index_.by_key, spelling.key));
          break;
        case Spelling::SectionBare:
          add(index_.lookup(index_.by_section, spelling.section));
          break;
        case Spelling::Phrase:
          add(index_.unkeyed);
          break;
      }
    }
    if (row.pick == Pick::FirstSpelling) {
      std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        return std::pair(a.second, a.first) < std::pair(b.second, b.first);
      });
    } else {
      std::sort(candidates.begin(), candidates.end());
      if (row.pick == Pick::LastLine) std::reverse(candidates.begin(), candidates.end());
    }
    const bool list = row.value == ValueKind::Host || row.value == ValueKind::Status ||
                      row.value == ValueKind::Cidr;
    uint32_t last_entry = UINT32_MAX;
    for (const auto& [at, rank] : candidates) {
      // One value a line, from its first spelling that gives one.
      if (at == last_entry) continue;
      const WhoisEntry& entry = entries_[at];
      if (!usable(row, entry)) continue;
      const Spelling spelling = parse_spelling(row.spellings[rank]);
      // Under "Registrant:" the first line names; the lines after it are
      // its address, or a note where the name is withheld.
      if (!list && spelling.kind == Spelling::SectionBare && entry.rank_in_section > 0) continue;
      const auto value = matched_value(entry, spelling);
      if (!value || !record(row, *value, entry)) continue;
      last_entry = at;
      if (!list || list_is_full(found_, row.path)) return;
    }
  }

 private:
  // The paragraphs that are other objects than the domain (OBJECT_KEYS),
  // and where each paragraph's first keyed line is.
  void mark_blocks() {
    const size_t name_block =
        region_.name_entry == NONE ? NONE : entries_[region_.name_entry].block;
    for (size_t i = region_.begin; i < region_.end; ++i) {
      const WhoisEntry& entry = entries_[i];
      if (entry.comment || entry.key.empty() || first_keyed_.count(entry.block)) continue;
      first_keyed_[entry.block] = i;
      const bool object = std::find(std::begin(OBJECT_KEYS), std::end(OBJECT_KEYS), entry.key) !=
                              std::end(OBJECT_KEYS) ||
                          heads_object(entry.section);
      const bool first_of_answer = first_keyed_.size() == 1;
      if (object && entry.block != name_block && (name_block != NONE || !first_of_answer)) {
        if (foreign_blocks_.size() <= entry.block) foreign_blocks_.resize(entry.block + 1, false);
        foreign_blocks_[entry.block] = true;
      }
    }
  }

  bool usable(const FieldSpellings& row, const WhoisEntry& entry) const {
    switch (row.scope) {
      case Scope::Any:
        return true;
      case Scope::ObjectParagraph:
        return object_paragraph_ && entry.block == *object_paragraph_;
      case Scope::Domain:
        return entry.block >= foreign_blocks_.size() || !foreign_blocks_[entry.block];
    }
    return true;
  }

  // For "registrar: HANDLE": the name the registrar's own paragraph gives,
  // with its line ("registrar: FAJN-0002" then "Name: ...", "registrar:
  // ua.markmonitor" then "organization: ...").
  std::optional<std::pair<std::string, const WhoisEntry*>> registrar_name(
      std::string_view handle) const {
    for (const auto& [block, first] : first_keyed_) {
      const WhoisEntry& head = entries_[first];
      if (head.key != "registrar" || !equals_ignoring_ascii_case(head.value, handle)) continue;
      for (const std::string_view key : spellings::REGISTRAR_NAME) {
        for (size_t i = first + 1; i < region_.end && entries_[i].block == block; ++i) {
          if (entries_[i].key != key) continue;
          if (auto name = text_value(entries_[i].value)) return std::pair{*name, &entries_[i]};
        }
      }
    }
    return std::nullopt;
  }

  DayMonthOrder order_for(const WhoisEntry& entry) const {
    const auto named = day_month_order_named(entry.date_format);
    return named == DayMonthOrder::Unknown ? order_ : named;
  }

  // Records the value of `row` read from `value` in `entry`; false when
  // the value is not one of its kind.
  bool record(const FieldSpellings& row, std::string_view value, const WhoisEntry& entry) {
    const nlohmann::json source = line_source(answer_index_, entry.line);
    auto set = [&](std::string_view path, auto&& result) {
      if (!result) return false;
      set_field(found_, path, *result, source);
      return true;
    };
    switch (row.value) {
      case ValueKind::Text:
        return set(row.path, text_value(value));
      case ValueKind::Registrar: {
        const auto name = text_value(value);
        if (!name) return false;
        if (entry.key == "registrar" && entry.section.empty()) {
          if (const auto better = registrar_name(*name)) {
            set_field(found_, row.path, better->first,
                      line_source(answer_index_, better->second->line));
            return true;
          }
        }
        return set(row.path, name);
      }
      case ValueKind::DomainName:
        return set(row.path, domain_value(value));
      case ValueKind::Date:
        return set(row.path, parse_registry_date(value, order_for(entry)));
      case ValueKind::Dnssec:
        return set(row.path, dnssec_value(value));
      case ValueKind::Email:
        return set(row.path, email_value(value));
      case ValueKind::Phone:
        return set(row.path, phone_value(value));
      case ValueKind::Host: {
        bool any = false;
        for (std::string& host : host_values(value)) {
          // "DNS: example.dk" names the domain itself, not a server of it.
          if (host == region_.name) continue;
          any = append_field(found_, row.path, std::move(host), source) || any;
        }
        return any;
      }
      case ValueKind::Status: {
        bool any = false;
        for (std::string& status : whois_statuses(value)) {
          if (!text_value(status)) continue;
          any = append_field(found_, row.path, std::move(status), source) || any;
        }
        return any;
      }
      case ValueKind::Cidr: {
        bool any = false;
        for (std::string& prefix : cidr_values(value)) {
          any = append_field(found_, row.path, std::move(prefix), source) || any;
        }
        return any;
      }
      case ValueKind::AddressRange: {
        const auto range = address_range_value(value);
        if (!range) return false;
        const std::string path(row.path);
        set_field(found_, path + "/start", address_text(range->kind, range->first), source);
        set_field(found_, path + "/end", address_text(range->kind, range->last), source);
        if (auto cidr = cidr_value(value)) append_field(found_, path + "/cidr", *cidr, source);
        object_paragraph_ = entry.block;
        return true;
      }
      case ValueKind::AsRange: {
        const auto range = as_range_value(value);
        if (!range) return false;
        const std::string path(row.path);
        set_field(found_, path + "/start", range->first_number(), source);
        set_field(found_, path + "/end", range->last_number(), source);
        object_paragraph_ = entry.block;
        return true;
      }
    }
    return false;
  }

  const std::vector<WhoisEntry>& entries_;
  const EntryIndex& index_;
  const Region& region_;
  size_t answer_index_;
  DayMonthOrder order_;
  FoundFields& found_;
  std::optional<size_t> object_paragraph_;
  std::map<size_t, size_t> first_keyed_;  // block -> its first keyed entry
  std::vector<bool> foreign_blocks_;      // by block
};

}  // namespace

FoundFields whois_fields(std::string_view answer, ObjectKind kind, size_t answer_index,
                         std::string_view query) {
  if (answer.size() > MAX_FIELD_SCAN_BYTES) {
    // Cut at a line end so that no value is read half.
    const size_t newline = answer.rfind('\n', MAX_FIELD_SCAN_BYTES);
    answer = answer.substr(0, newline == std::string_view::npos ? 0 : newline + 1);
  }
  const std::vector<WhoisEntry> entries = whois_entries(answer);
  const EntryIndex index(entries);
  // How the answer orders day and month where a date leaves it open: as it
  // declares, as its own dates show, or as its registry writes.
  DayMonthOrder order = declared_day_month_order(answer);
  if (order == DayMonthOrder::Unknown) order = day_month_order_shown(answer);
  FoundFields found;
  for (const Region& region : regions_of(entries, index, kind, query)) {
    const std::string_view domain = region.name.empty() ? query : std::string_view(region.name);
    FoundFields part;
    Finder finder(entries, index, region, answer_index,
                  order == DayMonthOrder::Unknown ? registry_day_month_order(domain) : order, part);
    for (const FieldSpellings& row : WHOIS_FIELD_SPELLINGS) {
      if (row.kind != kind && !row.every_kind) continue;
      finder.find(row);
    }
    merge_fields(found, part);
  }
  return found;
}

}  // namespace regscope
