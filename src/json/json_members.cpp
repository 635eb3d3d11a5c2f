/*
 * Looks up members in parsed JSON and checks their types, so that callers get an empty or absent
 * result instead of an error. The lookups build on JsonValue's find; the list and word helpers
 * walk an array and pass over items that are not strings. The jCard pair works in order: one finds
 * the property list, the other tests a property before its parts are read.
 */
#include "json/json_members.hpp"

#include <charconv>

#include <nlohmann/json.hpp>

#include "text/ascii.hpp"
#include "text/text.hpp"

namespace regscope {

JsonValue json_member(JsonValue object, std::string_view key) {
  return object.find(key);
}

std::optional<std::string_view> json_string(JsonValue object, std::string_view key) {
  const JsonValue value = object.find(key);
  if (!value.is_string()) return std::nullopt;
  return value.string();
}

// Makes no type check of its own: it relies on string() being empty for a value that is absent or
// not a string. Where an empty string must differ from none, json_string tells them apart.
std::string_view string_member(JsonValue object, std::string_view key) {
  return object.find(key).string();
}

JsonValue array_member(JsonValue object, std::string_view key) {
  const JsonValue value = object.find(key);
  return value.is_array() ? value : JsonValue();
}

std::optional<uint64_t> unsigned_value(JsonValue value) {
  if (!value.is_number_unsigned()) return std::nullopt;
  return value.unsigned_integer();
}

std::optional<uint64_t> unsigned_member(JsonValue object, std::string_view key) {
  return unsigned_value(object.find(key));
}

std::string scalar_text(JsonValue value) {
  // The longest 64-bit integers, "-9223372036854775808" and "18446744073709551615", take 20
  // characters, so to_chars has room and its error code need not be read.
  char digits[24];
  switch (value.type()) {
    case JsonValue::Type::String:
      return std::string(value.string());
    case JsonValue::Type::Integer:
      return std::string(digits,
                         std::to_chars(digits, digits + sizeof digits, value.integer()).ptr);
    case JsonValue::Type::Unsigned:
      return std::string(
          digits, std::to_chars(digits, digits + sizeof digits, value.unsigned_integer()).ptr);
    case JsonValue::Type::Float:
      // The library's shortest form ("1.0", "1e+300"), as the text has
      // always written numbers.
      return nlohmann::json(value.number()).dump();
    case JsonValue::Type::Boolean:
      return value.boolean() ? "true" : "false";
    default:
      return {};
  }
}

// The views own no text; they are good only while the parsed document behind them lives.
std::vector<std::string_view> strings_of(JsonValue array) {
  std::vector<std::string_view> strings;
  for (const JsonValue item : array) {
    if (item.is_string()) strings.push_back(item.string());
  }
  return strings;
}

std::string joined_strings(JsonValue array, std::string_view separator) {
  std::string text;
  for (const JsonValue item : array) {
    if (!item.is_string()) continue;
    const std::string_view string = item.string();
    // Trimming only decides whether a string is blank; the string itself goes in untrimmed, so " a
    // " keeps its spaces.
    if (trim(string).empty()) continue;
    if (!text.empty()) text += separator;
    text += string;
  }
  return text;
}

bool holds_word(JsonValue value, std::string_view word) {
  // Text beyond ASCII takes the Unicode mapping, under which a few
  // letters ("\u212a", the Kelvin sign) lower to ASCII ones.
  const auto same = [word](std::string_view text) {
    return is_ascii(text) ? equals_ignoring_ascii_case(text, word) : to_lower(text) == word;
  };
  if (value.is_string()) return same(value.string());
  for (const JsonValue item : value) {
    if (item.is_string() && same(item.string())) return true;
  }
  return false;
}

JsonValue jcard_properties(JsonValue entity) {
  const JsonValue jcard = entity.find("vcardArray");
  // The size is checked before item 1 is taken. Item 0, normally "vcard", is not looked at.
  if (!jcard.is_array() || jcard.size() < 2) return {};
  const JsonValue properties = jcard[1];
  return properties.is_array() ? properties : JsonValue();
}

bool is_jcard_property(JsonValue property) {
  // Four items are the least that include a value. Only the name's type is checked, so parameters
  // and value still need checks where they are read.
  return property.is_array() && property.size() >= 4 && property[0].is_string();
}

}  // namespace regscope
