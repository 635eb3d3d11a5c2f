#include "colorize/field_line.hpp"

#include "colorize/key_styles.hpp"
#include "colorize/value_rules.hpp"
#include "style/color_switch.hpp"
#include "text/key_colon.hpp"
#include "text/quick_hash.hpp"
#include "text/text.hpp"

namespace regscope {

static_assert(VALUE_RULES.size() <= 24, "KeyFacts::value_rules holds every rule");

FieldLineColorizer::FieldLineColorizer(const StyleSettings& settings)
    : settings_(settings), table_(TABLE_SIZE) {}

void FieldLineColorizer::learn(KeyFacts& facts, std::string_view key) const {
  const auto opening = [this](const TextStyle& style) {
    return settings_.color ? opening_sequence(style, settings_.truecolor) : std::string();
  };
  facts.learnt = true;
  facts.key = key;
  facts.lower_key = to_lower(key);
  facts.key_opening = opening(key_style(facts.lower_key));
  const size_t rule = key_rule(key, facts.lower_key);
  facts.rule = static_cast<uint8_t>(rule);
  facts.value_rule_count = 0;
  for (size_t i = 0; i < rule; ++i) {
    if (VALUE_RULES[i].input == RuleInput::KeyAndValue) {
      facts.value_rules[facts.value_rule_count++] = static_cast<uint8_t>(i);
    }
  }
  facts.value_opening.reset();
  if (const auto* style = std::get_if<TextStyle>(&VALUE_RULES[rule].rendering)) {
    facts.value_opening = opening(*style);
  }
}

const FieldLineColorizer::KeyFacts& FieldLineColorizer::facts(std::string_view key) {
  if (key.size() > LONGEST_KEPT_KEY) {
    learn(unkept_, key);
    return unkept_;
  }
  KeyFacts& entry = table_[quick_hash(key) & (TABLE_SIZE - 1)];
  if (!entry.learnt || entry.key != key) learn(entry, key);
  return entry;
}

bool FieldLineColorizer::append(std::string& out, std::string_view line) {
  const size_t colon = key_colon(line);
  if (colon == std::string_view::npos) return false;
  const std::string_view key = trim(line.substr(0, colon));
  const std::string_view value = trim(line.substr(colon + 1));
  const KeyFacts& key_facts = facts(key);
  append_styled(out, key, key_facts.key_opening);
  out += ": ";
  const FieldText field{key, key_facts.lower_key, value};
  for (size_t i = 0; i < key_facts.value_rule_count; ++i) {
    const size_t rule = key_facts.value_rules[i];
    if (VALUE_RULES[rule].applies(field)) {
      append_value(out, field, rule, settings_);
      return true;
    }
  }
  if (key_facts.value_opening) {
    append_styled(out, value, *key_facts.value_opening);
  } else {
    append_value(out, field, key_facts.rule, settings_);
  }
  return true;
}

std::optional<std::string> testing_only::colorize_field_line(std::string_view line) {
  std::string out;
  FieldLineColorizer colorizer(style_settings());
  if (!colorizer.append(out, line)) return std::nullopt;
  return out;
}

}  // namespace regscope
