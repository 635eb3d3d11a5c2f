/*
 * Gathers an answer's fields into two parallel JSON objects, values and the places they were read,
 * so that one path leads to the same spot in both. Single values enter through set_field and list
 * items through append_field; merge_fields then folds one result into another. What is already
 * there wins, so results must be merged in order of preference. Each list's keys in `listed` must
 * change together with the list, since repeats and the size limit are judged by them alone.
 */
#include "fields/found_fields.hpp"

namespace regscope {
namespace {

// A slash in `path` descends a level: "network/start" becomes "/network/start", the member "start"
// of "network".
nlohmann::json::json_pointer pointer_of(std::string_view path) {
  std::string pointer = "/";
  pointer += path;
  return nlohmann::json::json_pointer(pointer);
}

// How a value is known in a list's set: a string as itself, anything else
// as its JSON text, which cannot be confused with a string's.
std::string listed_key(const nlohmann::json& value) {
  return value.is_string() ? value.get<std::string>() : "\x01" + value.dump();
}

}  // namespace

nlohmann::json line_source(size_t answer, size_t line) {
  return {{"answer", answer}, {"line", line}};
}

nlohmann::json pointer_source(size_t answer, const std::string& pointer) {
  return {{"answer", answer}, {"pointer", pointer}};
}

void set_field(FoundFields& found, std::string_view path, nlohmann::json value,
               nlohmann::json source) {
  const auto pointer = pointer_of(path);
  // A member holding null counts as set too.
  if (found.fields.contains(pointer)) return;
  found.fields[pointer] = std::move(value);
  found.sources[pointer] = std::move(source);
}

bool append_field(FoundFields& found, std::string_view path, nlohmann::json value,
                  nlohmann::json source) {
  auto& listed = found.listed[std::string(path)];
  // The size is tested first, so a full list's set takes no further keys and stays as long as the
  // list.
  if (listed.size() >= MAX_LIST_ITEMS || !listed.insert(listed_key(value)).second) return false;
  const auto pointer = pointer_of(path);
  nlohmann::json& list = found.fields[pointer];
  nlohmann::json& sources = found.sources[pointer];
  if (list.is_null()) list = nlohmann::json::array();
  if (sources.is_null()) sources = nlohmann::json::array();
  list.push_back(std::move(value));
  sources.push_back(std::move(source));
  return true;
}

bool list_is_full(const FoundFields& found, std::string_view path) {
  const auto listed = found.listed.find(std::string(path));
  return listed != found.listed.end() && listed->second.size() >= MAX_LIST_ITEMS;
}

void merge_fields(FoundFields& into, const FoundFields& from) {
  for (const auto& [name, value] : from.fields.items()) {
    auto take_list = [&](const std::string& path) {
      if (const auto listed = from.listed.find(path); listed != from.listed.end()) {
        // Without the keys, a later append_field to the copied list would accept repeats and count
        // its items from zero.
        into.listed[path] = listed->second;
      }
    };
    if (!into.fields.contains(name)) {
      into.fields[name] = value;
      into.sources[name] = from.sources.at(name);
      take_list(name);
      if (!value.is_object()) continue;
      for (const auto& [member, member_value] : value.items()) {
        // The key is built as append_field's callers spell the path, such as "network/" and the
        // member's name.
        if (member_value.is_array()) take_list(name + "/" + member);
      }
      continue;
    }
    // "network" and "autnum" are objects of their own fields.
    if (!value.is_object()) continue;
    for (const auto& [member, member_value] : value.items()) {
      if (into.fields[name].contains(member)) continue;
      into.fields[name][member] = member_value;
      // at() throws when a source is missing, so each value in `from` needs its source.
      into.sources[name][member] = from.sources.at(name).at(member);
      take_list(name + "/" + member);
    }
  }
}

}  // namespace regscope
