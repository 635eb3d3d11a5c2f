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

#include <nlohmann/json.hpp>

namespace regscope {

// The member `key` of `object`; null when `object` is not an object or has
// no such member.
const nlohmann::json* json_member(const nlohmann::json& object, const char* key);

// A string member; null when absent or of another type.
const std::string* json_string(const nlohmann::json& object, const char* key);

// A string member as text; empty when absent or of another type.
std::string_view string_member(const nlohmann::json& object, const char* key);

// An array member; an empty array when absent or of another type.
const nlohmann::json& array_member(const nlohmann::json& object, const char* key);

// A non-negative integer, however the parser typed it.
std::optional<uint64_t> unsigned_value(const nlohmann::json& value);
std::optional<uint64_t> unsigned_member(const nlohmann::json& object, const char* key);

// A scalar as text: a string as it is, a number or boolean written out;
// empty for null, arrays and objects.
std::string scalar_text(const nlohmann::json& value);

// The strings of an array, other items skipped; none when `array` is not
// one.
std::vector<std::string_view> strings_of(const nlohmann::json& array);

// The non-blank strings of an array joined by `separator`.
std::string joined_strings(const nlohmann::json& array, std::string_view separator);

// Whether `value`, a string or an array of them, holds `word` (lower case)
// in any letter case: roles, features, link relations.
bool holds_word(const nlohmann::json& value, std::string_view word);

// The properties of an entity's jCard ("vcardArray": ["vcard", [...]]);
// null when it has none or it is out of shape.
const nlohmann::json* jcard_properties(const nlohmann::json& entity);

// Whether a jCard property has its shape: [name, parameters, type, value...]
// with a string name.
bool is_jcard_property(const nlohmann::json& property);

}  // namespace regscope
