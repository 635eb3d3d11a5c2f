#pragma once

// The facts scripts look for in an answer, and where each was read: the
// members of the JSON document's "fields" and "field_sources".
//
// A source is {"answer": INDEX, "line": N} for a WHOIS answer (lines from 1)
// or {"answer": INDEX, "pointer": RFC 6901 pointer} for an RDAP answer; a
// list field has one source per item, "network" and "autnum" one per
// member.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

namespace regscope {

// What the query names, which decides the fields looked for.
enum class ObjectKind { Domain, Network, Autnum };

// A list holds no more: real records name a dozen name servers and
// statuses at most, and a hostile answer of a million lines must not make
// a document of a million items.
inline constexpr size_t MAX_LIST_ITEMS = 1000;

struct FoundFields {
  nlohmann::json fields = nlohmann::json::object();
  nlohmann::json sources = nlohmann::json::object();
  // The values of each list by its path, so that a repeated value is known
  // at once whatever the list's length.
  std::unordered_map<std::string, std::unordered_set<std::string>> listed;
};

nlohmann::json line_source(size_t answer, size_t line);
nlohmann::json pointer_source(size_t answer, const std::string& pointer);

// Sets the member at `path` ("expires", "network/start") unless it is set.
void set_field(FoundFields& found, std::string_view path, nlohmann::json value,
               nlohmann::json source);

// Appends to the list at `path` unless it already holds the value or
// MAX_LIST_ITEMS. False when it was not appended.
bool append_field(FoundFields& found, std::string_view path, nlohmann::json value,
                  nlohmann::json source);

// Whether the list at `path` holds MAX_LIST_ITEMS: reading more is no use.
bool list_is_full(const FoundFields& found, std::string_view path);

// Fills what `into` lacks from `from`: with a registry's answer first and a
// registrar's after it, dates and the rest come from the registry, and
// what it does not give from the registrar. A list is taken whole from one
// answer; "network" and "autnum" member by member.
void merge_fields(FoundFields& into, const FoundFields& from);

}  // namespace regscope
