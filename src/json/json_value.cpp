#include "json/json_value.hpp"

#include <algorithm>
#include <bit>

namespace regscope {
namespace {

// A container's item count as its first word keeps it, up to this; a
// longer one is counted.
constexpr uint64_t SATURATED_COUNT = 0xffffff;

// Objects up to this many members are sorted by insertion.
constexpr size_t SORTED_IN_PLACE = 32;

}  // namespace

JsonValue::Type JsonValue::type() const {
  switch (tag()) {
    case 'n':
      return Type::Null;
    case 't':
    case 'f':
      return Type::Boolean;
    case 'l':
      return Type::Integer;
    case 'u':
      return Type::Unsigned;
    case 'd':
      return Type::Float;
    case '"':
      return Type::String;
    case '[':
      return Type::Array;
    case '{':
      return Type::Object;
    default:
      return Type::Absent;
  }
}

int64_t JsonValue::integer() const {
  if (tag() == 'l') return static_cast<int64_t>(payload_word());
  if (tag() == 'u' && payload_word() <= static_cast<uint64_t>(INT64_MAX)) {
    return static_cast<int64_t>(payload_word());
  }
  return 0;
}

uint64_t JsonValue::unsigned_integer() const {
  return is_number_unsigned() ? payload_word() : 0;
}

double JsonValue::number() const {
  switch (tag()) {
    case 'l':
      return static_cast<double>(static_cast<int64_t>(payload_word()));
    case 'u':
      return static_cast<double>(payload_word());
    case 'd':
      return std::bit_cast<double>(payload_word());
    default:
      return 0;
  }
}

size_t JsonValue::size() const {
  if (!is_array() && !is_object()) return 0;
  const uint64_t count = (word() >> 32) & SATURATED_COUNT;
  if (count < SATURATED_COUNT) return count;
  size_t counted = 0;
  if (is_array()) {
    for (auto it = begin(); it != end(); ++it) ++counted;
  } else {
    for (auto it = members().begin(); it != members().end(); ++it) ++counted;
  }
  return counted;
}

JsonValue JsonValue::operator[](size_t index) const {
  if (!is_array()) return {};
  size_t i = 0;
  for (const JsonValue item : *this) {
    if (i++ == index) return item;
  }
  return {};
}

std::vector<JsonMember> JsonValue::sorted_members() const {
  std::vector<JsonMember> sorted;
  sorted_members(sorted);
  return sorted;
}

void JsonValue::sorted_members(std::vector<JsonMember>& sorted) const {
  sorted.clear();
  for (const JsonMember member : members()) sorted.push_back(member);
  // Stable: of the members of one name, the one written last ends its run.
  // Objects of answers have a few members to a few dozen: sorted in place,
  // with no room to take.
  const auto before = [](const JsonMember& a, const JsonMember& b) { return a.name < b.name; };
  if (sorted.size() <= SORTED_IN_PLACE) {
    for (size_t i = 1; i < sorted.size(); ++i) {
      const JsonMember member = sorted[i];
      size_t j = i;
      for (; j > 0 && before(member, sorted[j - 1]); --j) sorted[j] = sorted[j - 1];
      sorted[j] = member;
    }
  } else {
    std::stable_sort(sorted.begin(), sorted.end(), before);
  }
  size_t kept = 0;
  for (size_t i = 0; i < sorted.size(); ++i) {
    if (i + 1 < sorted.size() && sorted[i + 1].name == sorted[i].name) continue;
    sorted[kept++] = sorted[i];
  }
  sorted.resize(kept);
}

}  // namespace regscope
