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

#include <nlohmann/json.hpp>

namespace regscope {

// What the query names, which decides the fields looked for.
enum class ObjectKind { Domain, Network, Autnum };

struct FoundFields {
  nlohmann::json fields = nlohmann::json::object();
  nlohmann::json sources = nlohmann::json::object();
};

nlohmann::json line_source(size_t answer, size_t line);
nlohmann::json pointer_source(size_t answer, const std::string& pointer);

// Sets the member at `path` ("expires", "network/start") unless it is set.
void set_field(FoundFields& found, std::string_view path, nlohmann::json value,
               nlohmann::json source);

// Appends to the list at `path` unless it already holds the value.
void append_field(FoundFields& found, std::string_view path, nlohmann::json value,
                  nlohmann::json source);

// Fills what `into` lacks from `from`: with a registry's answer first and a
// registrar's after it, dates and the rest come from the registry, and
// what it does not give from the registrar. A list is taken whole from one
// answer; "network" and "autnum" member by member.
void merge_fields(FoundFields& into, const FoundFields& from);

}  // namespace regscope
