#pragma once

// Reading the members of JSON a server sent, whatever their type: a member
// of the wrong type reads as absent, so that no access to a hostile answer
// can throw or go astray. RDAP's text, contact cards, redactions, errors and
// --json fields all read their answers through these.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json_value.hpp"

namespace regscope {

// The member `key` of `object`; absent when `object` is not an object or
// has no such member.
JsonValue json_member(JsonValue object, std::string_view key);

// A string member; none when absent or of another type.
std::optional<std::string_view> json_string(JsonValue object, std::string_view key);

// A string member as text; empty when absent or of another type.
std::string_view string_member(JsonValue object, std::string_view key);

// An array member; absent, which has no items, when absent or of another
// type.
JsonValue array_member(JsonValue object, std::string_view key);

// A non-negative integer.
std::optional<uint64_t> unsigned_value(JsonValue value);
std::optional<uint64_t> unsigned_member(JsonValue object, std::string_view key);

// A scalar as text: a string as it is, a number or boolean written out as
// a JSON library writes it; empty for null, arrays and objects.
std::string scalar_text(JsonValue value);

// The strings of an array, other items skipped; none when `array` is not
// one.
std::vector<std::string_view> strings_of(JsonValue array);

// The non-blank strings of an array joined by `separator`.
std::string joined_strings(JsonValue array, std::string_view separator);

// Whether `value`, a string or an array of them, holds `word` (lower case)
// in any letter case: roles, features, link relations.
bool holds_word(JsonValue value, std::string_view word);

// The properties of an entity's jCard ("vcardArray": ["vcard", [...]]);
// absent when it has none or it is out of shape.
JsonValue jcard_properties(JsonValue entity);

// Whether a jCard property has its shape: [name, parameters, type, value...]
// with a string name.
bool is_jcard_property(JsonValue property);

}  // namespace regscope
