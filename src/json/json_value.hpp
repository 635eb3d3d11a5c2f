#pragma once

// JSON as parsed from a server's text (bounded_json.hpp): simdjson's tape,
// one array of 64-bit words in the order of the text, and one buffer of
// its strings, unescaped. A large answer costs two allocations, freed in
// one go, instead of a node and a map entry for every value.
//
// JsonValue is a view of one value in it, as cheap to copy as a pointer,
// and valid as long as a ParsedJson holding the document lives. Every
// accessor answers for a value of any type (an empty string, no items, an
// absent member), so that no read of a hostile answer can throw or go
// astray. An object's members read by name, or in order of their names, are
// as a map keeps them: a repeated name stands for its last value.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

namespace regscope {

// The words and strings of one document, as simdjson writes them: each
// word a type character in its top byte and a payload below; a number's
// value in the word after it; a container's first word holding the index
// after its end and its item count, its last word the index of its first.
struct JsonTape {
  std::unique_ptr<uint64_t[]> words;
  std::unique_ptr<uint8_t[]> strings;
  size_t text_bytes = 0;  // of the text it was parsed from
};

struct JsonMember;

class JsonValue {
 public:
  enum class Type { Absent, Null, Boolean, Integer, Unsigned, Float, String, Array, Object };

  // Absent: what a missing member, an item past the end and a lookup in a
  // value that is no container read as.
  JsonValue() = default;
  JsonValue(const JsonTape* tape, size_t index) : tape_(tape), index_(index) {}

  explicit operator bool() const { return tape_ != nullptr; }
  Type type() const;

  bool is_null() const { return tag() == 'n'; }
  bool is_boolean() const { return tag() == 't' || tag() == 'f'; }
  bool is_string() const { return tag() == '"'; }
  bool is_array() const { return tag() == '['; }
  bool is_object() const { return tag() == '{'; }
  bool is_number() const { return tag() == 'l' || tag() == 'u' || tag() == 'd'; }
  // An integer that is not negative, however large: what a JSON library
  // that keeps them apart calls unsigned.
  bool is_number_unsigned() const {
    return tag() == 'u' || (tag() == 'l' && static_cast<int64_t>(payload_word()) >= 0);
  }
  bool is_number_integer() const { return tag() == 'l' || tag() == 'u'; }
  bool is_number_float() const { return tag() == 'd'; }

  // The value, or false, 0 or empty when it is of another type. An
  // integer reads as a double too.
  bool boolean() const { return tag() == 't'; }
  int64_t integer() const;
  uint64_t unsigned_integer() const;
  double number() const;
  std::string_view string() const;

  // An array's items or an object's members (each name as often as
  // written); 0 for any other value.
  size_t size() const;
  bool empty() const { return size() == 0; }

  // An array's item; absent past the end or in any other value. Items
  // are found by walking from the first: iterate over a long array.
  JsonValue operator[](size_t index) const;

  // The items of an array (JsonValue), or the members of an object as
  // written, repeated names included (JsonMember).
  template <class Item>
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Item;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Item;

    Iterator() = default;
    Iterator(const JsonTape* tape, size_t index) : tape_(tape), index_(index) {}
    Item operator*() const;
    Iterator& operator++() {
      // A member is its name's word, then its value.
      const size_t value = std::is_same_v<Item, JsonValue> ? index_ : index_ + 1;
      index_ = JsonValue(tape_, value).after();
      return *this;
    }
    Iterator operator++(int) {
      Iterator was = *this;
      ++*this;
      return was;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }

   private:
    const JsonTape* tape_ = nullptr;
    size_t index_ = 0;
  };
  using iterator = Iterator<JsonValue>;
  using member_iterator = Iterator<JsonMember>;

  // The items of an array, none for any other value.
  iterator begin() const;
  iterator end() const;

  // The member of an object named `name`, the last of that name; absent
  // when there is none or this is no object.
  JsonValue find(std::string_view name) const;

  // The members of an object as written, repeated names included.
  struct Members {
    member_iterator begin() const { return {tape, first}; }
    member_iterator end() const { return {tape, last}; }
    const JsonTape* tape;
    size_t first;
    size_t last;
  };
  Members members() const;

  // The members of an object in the order of their names (byte by byte),
  // each name once with its last value, as a map holds them.
  std::vector<JsonMember> sorted_members() const;
  // The same into `sorted`, whose room is reused.
  void sorted_members(std::vector<JsonMember>& sorted) const;

  // Where the value is in its document: the same for the same value, told
  // apart from every other value of the document.
  size_t position() const { return index_; }

  // The index of the word after this value.
  size_t after() const;

 private:
  uint64_t word() const { return tape_->words[index_]; }
  char tag() const { return tape_ ? static_cast<char>(word() >> 56) : '\0'; }
  uint64_t payload_word() const { return tape_->words[index_ + 1]; }

  const JsonTape* tape_ = nullptr;
  size_t index_ = 0;
};

struct JsonMember {
  std::string_view name;
  JsonValue value;
};

template <>
inline JsonValue JsonValue::Iterator<JsonValue>::operator*() const {
  return JsonValue(tape_, index_);
}

template <>
inline JsonMember JsonValue::Iterator<JsonMember>::operator*() const {
  return {JsonValue(tape_, index_).string(), JsonValue(tape_, index_ + 1)};
}

// A whole document: its root, and the tape that every JsonValue of it
// reads. Copies share the one tape, which is never changed.
class ParsedJson {
 public:
  ParsedJson() = default;
  explicit ParsedJson(std::shared_ptr<const JsonTape> tape) : tape_(std::move(tape)) {}

  // Absent for a default-constructed document.
  JsonValue root() const { return tape_ ? JsonValue(tape_.get(), 1) : JsonValue(); }
  // The length of the text it was parsed from.
  size_t text_bytes() const { return tape_ ? tape_->text_bytes : 0; }

 private:
  std::shared_ptr<const JsonTape> tape_;
};

// --- the inline part of the tape's reading

inline size_t JsonValue::after() const {
  switch (tag()) {
    case '{':
    case '[':
      return static_cast<uint32_t>(word());
    case 'l':
    case 'u':
    case 'd':
      return index_ + 2;
    default:
      return index_ + 1;
  }
}

inline std::string_view JsonValue::string() const {
  if (tag() != '"') return {};
  const uint8_t* at = tape_->strings.get() + (word() & 0x00ffffffffffffffULL);
  uint32_t length = 0;
  std::memcpy(&length, at, sizeof length);
  return {reinterpret_cast<const char*>(at + sizeof length), length};
}

inline JsonValue::iterator JsonValue::begin() const {
  if (!is_array()) return {};
  return {tape_, index_ + 1};
}

inline JsonValue::iterator JsonValue::end() const {
  if (!is_array()) return {};
  return {tape_, after() - 1};
}

inline JsonValue::Members JsonValue::members() const {
  if (!is_object()) return {nullptr, 0, 0};
  return {tape_, index_ + 1, after() - 1};
}

// Every member is looked at: the last of a name is the one that counts.
// Most names differ from the one looked for in length or first byte.
inline JsonValue JsonValue::find(std::string_view name) const {
  JsonValue found;
  for (const auto& [key, value] : members()) {
    if (key.size() == name.size() && (name.empty() || key[0] == name[0]) &&
        std::memcmp(key.data(), name.data(), name.size()) == 0) {
      found = value;
    }
  }
  return found;
}

}  // namespace regscope
