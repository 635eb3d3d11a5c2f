/*
 * Reads a small subset of JSONPath and follows it through a JSON answer. PathParser turns the text
 * into steps and gives up on the whole path as soon as one part falls outside the subset.
 * resolve_path then moves a set of cursors through the steps, building a new set at each one; a
 * cursor carries the current node, the object that owns the field and the field's name. A cursor
 * that can go no further is kept as missing, with the owner and field known by then, so that a
 * removed field can still be placed.
 */
#include "rdap_text/redaction_path.hpp"

#include <algorithm>
#include <charconv>

#include "text/text.hpp"

namespace regscope {
namespace {

// Paths longer than this are no redaction paths of any real server.
constexpr size_t MAX_PATH_BYTES = 1024;
// Nodes followed at once: a filter over a long array is not multiplied.
constexpr size_t MAX_CURSORS = 4096;

// Members whose elements are RDAP objects with blocks of their own.
constexpr std::string_view OBJECT_LISTS[] = {"entities", "nameservers", "networks", "autnums"};

// --- parsing

class PathParser {
 public:
  explicit PathParser(std::string_view text) : text_(text) {}

  // A lone "$" parses to an empty list of steps, which is not the same as no result: resolve_path
  // then finds the answer itself.
  std::optional<std::vector<PathStep>> parse() {
    skip_blanks();
    if (!eat('$')) return std::nullopt;
    auto steps = steps_until_end(false);
    if (!steps || pos_ != text_.size()) return std::nullopt;
    return steps;
  }

 private:
  // Steps until the end, or for a filter's relative path until a blank or
  // an operator.
  std::optional<std::vector<PathStep>> steps_until_end(bool relative) {
    std::vector<PathStep> steps;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '.') {
        ++pos_;
        if (peek() == '.') return std::nullopt;  // no descent into everything
        if (eat('*')) {
          PathStep step;
          step.kind = PathStep::Kind::Wildcard;
          steps.push_back(std::move(step));
          continue;
        }
        std::string name = member_name();
        if (name.empty()) return std::nullopt;
        PathStep step;
        step.name = std::move(name);
        steps.push_back(std::move(step));
      } else if (c == '[') {
        ++pos_;
        auto step = bracket(relative);
        if (!step) return std::nullopt;
        steps.push_back(std::move(*step));
      } else if (relative) {
        // In a filter's path another character, such as the "=" after "@.type", is left for
        // bracket to read; in a full path it is an error.
        break;
      } else {
        return std::nullopt;
      }
    }
    return steps;
  }

  // Stops at the operators as well as at "." and "[", so "type=='voice'" gives "type". A hyphen
  // belongs to the name. An empty result makes the caller reject the path.
  std::string member_name() {
    const size_t start = pos_;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '.' || c == '[' || c == ']' || c == ' ' || c == '=' || c == '!' || c == ')' ||
          c == '<' || c == '>') {
        break;
      }
      ++pos_;
    }
    return std::string(text_.substr(start, pos_ - start));
  }

  // Called with the "[" already read, and reads up to and including the "]". On failure the
  // position is not put back, as the whole path is dropped.
  std::optional<PathStep> bracket(bool relative) {
    skip_blanks();
    PathStep step;
    if (eat('*')) {
      step.kind = PathStep::Kind::Wildcard;
    } else if (peek() == '\'' || peek() == '"') {
      auto name = quoted();
      if (!name) return std::nullopt;
      step.name = std::move(*name);
    } else if (eat('?')) {
      // This also limits the recursion between bracket and steps_until_end to one level.
      if (relative) return std::nullopt;  // no filter inside a filter
      skip_blanks();
      const bool parenthesised = eat('(');
      skip_blanks();
      if (!eat('@')) return std::nullopt;
      auto inner = steps_until_end(true);
      if (!inner) return std::nullopt;
      // child follows one node to at most one other and treats every kind but Member as an index,
      // so the kinds that select several nodes must not get into a filter's path.
      for (const PathStep& part : *inner) {
        if (part.kind != PathStep::Kind::Member && part.kind != PathStep::Kind::Index) {
          return std::nullopt;
        }
      }
      skip_blanks();
      if (!eat('=') || !eat('=')) return std::nullopt;
      skip_blanks();
      auto literal = literal_value();
      if (!literal) return std::nullopt;
      skip_blanks();
      if (parenthesised && !eat(')')) return std::nullopt;
      step.kind = PathStep::Kind::Filter;
      step.relative = std::move(*inner);
      step.literal = std::move(*literal);
    } else {
      // "[n]" or "[start:end]", either side of the colon optional.
      const auto start = number();
      // "[:3]" has no start and gives index 0 and end 3. "[1:2:3]" reads 1 and 2, then fails below
      // because the second colon is not a "]".
      skip_blanks();
      if (eat(':')) {
        step.kind = PathStep::Kind::Slice;
        step.index = start.value_or(0);
        skip_blanks();
        step.end = number().value_or(-1);
      } else {
        if (!start) return std::nullopt;
        step.kind = PathStep::Kind::Index;
        step.index = *start;
      }
    }
    skip_blanks();
    if (!eat(']')) return std::nullopt;
    return step;
  }

  std::optional<decltype(PathStep::literal)> literal_value() {
    if (peek() == '\'' || peek() == '"') {
      auto text = quoted();
      if (!text) return std::nullopt;
      return std::move(*text);
    }
    if (const auto value = number()) return *value;
    for (const std::string_view word : {"true", "false"}) {
      if (text_.substr(pos_, word.size()) == word) {
        pos_ += word.size();
        return word == "true";
      }
    }
    return std::nullopt;
  }

  // The position must be at the opening quote, which also sets the closing one. A backslash is
  // dropped and the next character taken as it is, so an escaped quote does not end the text.
  std::optional<std::string> quoted() {
    const char quote = text_[pos_++];
    std::string value;
    while (pos_ < text_.size() && text_[pos_] != quote) {
      if (text_[pos_] == '\\' && pos_ + 1 < text_.size()) ++pos_;
      value += text_[pos_++];
    }
    if (!eat(quote)) return std::nullopt;
    return value;
  }

  // Without digits, or with a number too large for long long, the position goes back to the start,
  // so that the caller can try a colon or a word there instead.
  std::optional<long long> number() {
    const size_t start = pos_;
    if (peek() == '-') ++pos_;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
    long long value = 0;
    const auto [end, error] = std::from_chars(text_.data() + start, text_.data() + pos_, value);
    if (error != std::errc() || end != text_.data() + pos_) {
      pos_ = start;
      return std::nullopt;
    }
    return value;
  }

  // The zero at the end matches nothing the parser looks for, so callers need no check of their
  // own for the end.
  char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  bool eat(char c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }
  void skip_blanks() {
    while (peek() == ' ') ++pos_;
  }

  // Only a view: the path's text must outlive the parser.
  std::string_view text_;
  size_t pos_ = 0;
};

// --- evaluation

JsonValue child(JsonValue node, const PathStep& step) {
  if (step.kind == PathStep::Kind::Member) return node.find(step.name);
  if (!node.is_array()) return {};
  // A negative index counts from the end: in an array of 3, -1 becomes 2, while -4 becomes -1 and
  // gives an absent value.
  long long index = step.index;
  if (index < 0) index += static_cast<long long>(node.size());
  if (index < 0 || index >= static_cast<long long>(node.size())) return {};
  return node[static_cast<size_t>(index)];
}

// As a JSON library compares a value with one of its own: numbers by
// their value, whatever their type.
bool equals(JsonValue value, const decltype(PathStep::literal)& literal) {
  if (const auto* text = std::get_if<std::string>(&literal)) {
    return value.is_string() && value.string() == *text;
  }
  if (const auto* flag = std::get_if<bool>(&literal)) {
    return value.is_boolean() && value.boolean() == *flag;
  }
  const long long number = std::get<long long>(literal);
  switch (value.type()) {
    case JsonValue::Type::Integer:
      return value.integer() == number;
    case JsonValue::Type::Unsigned:
      return static_cast<long long>(value.unsigned_integer()) == number;
    case JsonValue::Type::Float:
      return value.number() == static_cast<double>(number);
    default:
      return false;
  }
}

// A member or index missing on the way means no match. With a bare "@" the list of steps is empty
// and the element itself is compared.
bool matches(JsonValue element, const PathStep& filter) {
  JsonValue value = element;
  for (const PathStep& step : filter.relative) {
    value = child(value, step);
    if (!value) return false;
  }
  if (equals(value, filter.literal)) return true;
  // A vCard parameter may hold a list where one value was expected
  // ("type": ["work", "voice"]): a filter for "voice" means it too.
  if (std::holds_alternative<std::string>(filter.literal)) {
    for (const JsonValue item : value) {
      if (equals(item, filter.literal)) return true;
    }
  }
  return false;
}

// The field that a step names when taken from `from`.
void name_field(const PathCursor& from, const PathStep& step, PathCursor& to) {
  if (from.node.position() == from.owner.position() && from.owner &&
      step.kind == PathStep::Kind::Member) {
    to.field = step.name;
    to.in_object_list = is_object_list(step.name);
    to.in_card = step.name == "vcardArray";
    return;
  }
  // A property chosen by a filter on its name or its type parameter.
  const auto* text = std::get_if<std::string>(&step.literal);
  if (from.in_card && step.kind == PathStep::Kind::Filter && text && !step.relative.empty() &&
      step.relative[0].kind == PathStep::Kind::Index) {
    const std::string literal = to_lower(*text);
    // Item 0 of a property is its name and item 1 holds its parameters. A filter on type "voice"
    // therefore gives "tel", and only "fax" gives "fax".
    if (step.relative.size() == 1 && step.relative[0].index == 0) {
      to.field = literal;
    } else if (step.relative[0].index == 1) {
      to.field = literal == "fax" ? "fax" : "tel";
    }
  }
}

}  // namespace

bool is_object_list(std::string_view name) {
  for (const std::string_view list : OBJECT_LISTS) {
    if (name == list) return true;
  }
  return false;
}

std::optional<std::vector<PathStep>> parse_redaction_path(std::string_view path) {
  if (path.empty() || path.size() > MAX_PATH_BYTES) return std::nullopt;
  return PathParser(path).parse();
}

PathPlaces resolve_path(JsonValue answer, const std::vector<PathStep>& steps) {
  std::vector<PathCursor> current{PathCursor{answer, answer, "", false, false}};
  PathPlaces resolved;
  for (const PathStep& step : steps) {
    std::vector<PathCursor> next;
    for (const PathCursor& cursor : current) {
      // Tells below whether this cursor added a node; the nodes of earlier cursors are in the same
      // list.
      const size_t before = next.size();
      const auto take = [&](JsonValue node) {
        if (next.size() >= MAX_CURSORS) return;
        PathCursor to = cursor;
        to.node = node;
        // Cleared for each move; name_field sets it again when the step names an object list.
        to.in_object_list = false;
        if (cursor.in_object_list && node.is_object()) {
          // An element of "entities" and the like has a block of its own.
          to.owner = node;
          to.field.clear();
          to.in_card = false;
        } else {
          name_field(cursor, step, to);
        }
        next.push_back(std::move(to));
      };
      switch (step.kind) {
        case PathStep::Kind::Member:
        case PathStep::Kind::Index:
          if (const JsonValue node = child(cursor.node, step)) take(node);
          break;
        case PathStep::Kind::Wildcard:
          // An object's members in the order of their names.
          for (const JsonValue node : cursor.node) take(node);
          for (const JsonMember member : cursor.node.sorted_members()) take(member.value);
          break;
        case PathStep::Kind::Slice: {
          const long long start = std::max(step.index, 0LL);
          long long i = 0;
          for (const JsonValue node : cursor.node) {
            // The end is exclusive: "[1:3]" skips item 0, takes 1 and 2, and stops when i is 3.
            if (step.end >= 0 && i >= step.end) break;
            if (i++ >= start) take(node);
          }
          break;
        }
        case PathStep::Kind::Filter:
          for (const JsonValue node : cursor.node) {
            if (matches(node, step)) take(node);
          }
          break;
      }
      // For "$.handle" in an answer without a handle, this keeps the answer as owner and "handle"
      // as field.
      if (next.size() == before) {
        // Nothing here: the field was removed. It belongs where the step
        // would have led.
        PathCursor gone = cursor;
        name_field(cursor, step, gone);
        if (cursor.in_object_list) gone.owner = JsonValue();  // the whole object is gone
        resolved.missing.push_back(std::move(gone));
      }
    }
    current = std::move(next);
    // Once no cursor is left, `found` stays empty and `missing` alone tells where the path ended.
    // Otherwise both lists may be filled, when only some of the cursors got through.
    if (current.empty()) return resolved;
  }
  resolved.found = std::move(current);
  return resolved;
}

}  // namespace regscope
