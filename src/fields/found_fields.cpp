/*
 * Keeps each fact beside a record of where it was read: a write to `fields` is paired with one to
 * `sources` at the same path. Setting keeps the first value, appending drops repeats, and merging
 * favours what the target already holds, so the preferred answer has to go in first.
 */
#include "fields/found_fields.hpp"

namespace regscope {
namespace {

nlohmann::json::json_pointer pointer_of(std::string_view path) {
  // A '/' inside the path goes down a level: "network/start" becomes "/network/start", the member
  // "start" of the object "network".
  std::string pointer = "/";
  pointer += path;
  return nlohmann::json::json_pointer(pointer);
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
  if (found.fields.contains(pointer)) return;
  found.fields[pointer] = std::move(value);
  found.sources[pointer] = std::move(source);
}

void append_field(FoundFields& found, std::string_view path, nlohmann::json value,
                  nlohmann::json source) {
  const auto pointer = pointer_of(path);
  nlohmann::json& list = found.fields[pointer];
  nlohmann::json& sources = found.sources[pointer];
  // Indexing a path not yet there leaves null at it, which marks the first item of a new list.
  if (list.is_null()) list = nlohmann::json::array();
  if (sources.is_null()) sources = nlohmann::json::array();
  for (const auto& item : list) {
    // Returning before either push keeps source i belonging to item i; a repeat keeps its first
    // source.
    if (item == value) return;
  }
  list.push_back(std::move(value));
  sources.push_back(std::move(source));
}

void merge_fields(FoundFields& into, const FoundFields& from) {
  for (const auto& [name, value] : from.fields.items()) {
    if (!into.fields.contains(name)) {
      into.fields[name] = value;
      into.sources[name] = from.sources.at(name);
      continue;
    }
    // "network" and "autnum" are objects of their own fields.
    if (!value.is_object()) continue;
    for (const auto& [member, member_value] : value.items()) {
      // Checked per member, so a "network" with only "start" can still gain "end" from the later
      // answer.
      if (into.fields[name].contains(member)) continue;
      into.fields[name][member] = member_value;
      into.sources[name][member] = from.sources.at(name).at(member);
    }
  }
}

}  // namespace regscope
