#pragma once

// Colours of field values: an ordered list of rules over the key and the
// value, the first that applies deciding.

#include <array>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "style/text_style.hpp"

namespace regscope {

// What the value rules look at: the trimmed key in its received case, the
// same key lower-cased, and the trimmed value in its received case.
struct FieldText {
  std::string_view key;
  std::string_view lower_key;
  std::string_view value;
};

// How a rule renders the value: the whole value in one fixed style, the
// whole value in a style chosen from the value, or a rendering of its own
// appended to the output.
using ValueRendering =
    std::variant<TextStyle, TextStyle (*)(const FieldText&),
                 void (*)(const FieldText&, const StyleSettings&, std::string& out)>;

// What a rule's condition looks at: the key alone, or the value too.
enum class RuleInput { Key, KeyAndValue };

struct ValueRule {
  RuleInput input;
  bool (*applies)(const FieldText&);
  ValueRendering rendering;
};

// In order; the last rule applies to every value.
extern const std::array<ValueRule, 19> VALUE_RULES;

// Status values (upper-cased) and their colours; any other status is
// bright yellow.
struct StatusStyle {
  std::vector<std::string_view> upper_values;
  TextStyle style;
};
extern const std::vector<StatusStyle> STATUS_STYLES;

// Words of a routing policy that name its direction.
extern const std::vector<std::string_view> ROUTING_POLICY_KEYWORDS;

// "AS" followed by one or more ASCII digits and nothing else.
bool is_as_number(std::string_view text);

// The value rendered by the first rule that applies.
std::string value_style(std::string_view key, std::string_view lower_key, std::string_view value);

// The same appended to `out`, with the given style settings.
void append_value_style(std::string& out, const FieldText& field, const StyleSettings& settings);

// The first rule whose condition holds for the key whatever the value: for
// a value of this key, only the rules before it that look at the value can
// still win. Answers repeat their keys, so this is worth remembering.
size_t key_rule(std::string_view key, std::string_view lower_key);

// The rule that renders the value, given the key's rule: a rule before it
// that looks at the value and holds, or else the key's rule.
size_t value_rule(const FieldText& field, size_t key_rule);

// The value rendered by the given rule.
void append_value(std::string& out, const FieldText& field, size_t rule,
                  const StyleSettings& settings);

}  // namespace regscope
