/*
 * Reads parsed JSON by testing a value's type before taking it, so a mismatch yields null, empty
 * or no value instead of an exception. The member lookups all rest on one function that finds a
 * key, and the list readers on one that gathers an array's strings. Pointers, references and views
 * returned from here point into the caller's JSON, which must outlive them and stay unchanged.
 */
#include "json/json_members.hpp"

#include "text/text.hpp"

namespace regscope {

using Json = nlohmann::json;

const Json* json_member(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

const std::string* json_string(const Json& object, const char* key) {
  const Json* value = json_member(object, key);
  return value && value->is_string() ? &value->get_ref<const std::string&>() : nullptr;
}

std::string_view string_member(const Json& object, const char* key) {
  const std::string* value = json_string(object, key);
  return value ? std::string_view(*value) : std::string_view();
}

const Json& array_member(const Json& object, const char* key) {
  // Static, because the function returns a reference and the fallback must outlive the call.
  static const Json EMPTY = Json::array();
  const Json* value = json_member(object, key);
  return value && value->is_array() ? *value : EMPTY;
}

std::optional<uint64_t> unsigned_value(const Json& value) {
  // Unsigned comes first because nlohmann counts unsigned numbers as integers too:
  // 18446744073709551615 read as int64_t would turn negative and be lost.
  if (value.is_number_unsigned()) return value.get<uint64_t>();
  if (value.is_number_integer() && value.get<int64_t>() >= 0) {
    return static_cast<uint64_t>(value.get<int64_t>());
  }
  return std::nullopt;
}

std::optional<uint64_t> unsigned_member(const Json& object, const char* key) {
  const Json* value = json_member(object, key);
  return value ? unsigned_value(*value) : std::nullopt;
}

std::string scalar_text(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  // Strings were returned above because dump() would put them in quotes and escape them.
  if (value.is_number() || value.is_boolean()) return value.dump();
  return {};
}

std::vector<std::string_view> strings_of(const Json& array) {
  std::vector<std::string_view> strings;
  if (!array.is_array()) return strings;
  for (const Json& item : array) {
    if (item.is_string()) strings.emplace_back(item.get_ref<const std::string&>());
  }
  return strings;
}

std::string joined_strings(const Json& array, std::string_view separator) {
  std::string text;
  for (const std::string_view item : strings_of(array)) {
    // Blank items are dropped before the separator is considered, so ["a", " ", "b"] with ", "
    // gives "a, b". Kept items are added untrimmed.
    if (trim(item).empty()) continue;
    if (!text.empty()) text += separator;
    text += item;
  }
  return text;
}

bool holds_word(const Json& value, std::string_view word) {
  // Only the value is lowered, so a `word` with capitals would not match. The whole string must be
  // equal, not a part of it.
  if (value.is_string()) return to_lower(value.get_ref<const std::string&>()) == word;
  for (const std::string_view item : strings_of(value)) {
    if (to_lower(item) == word) return true;
  }
  return false;
}

const Json* jcard_properties(const Json& entity) {
  const Json* jcard = json_member(entity, "vcardArray");
  // The size is tested before index 1 is read, since nlohmann does not check the index on a const
  // array. The first item is not examined.
  if (!jcard || !jcard->is_array() || jcard->size() < 2 || !(*jcard)[1].is_array()) {
    return nullptr;
  }
  return &(*jcard)[1];
}

bool is_jcard_property(const Json& property) {
  // A true result lets the caller index items 0 to 3; the types of items 1 to 3 are still
  // unchecked.
  return property.is_array() && property.size() >= 4 && property[0].is_string();
}

}  // namespace regscope
