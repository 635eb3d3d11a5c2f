#include "colorize/field_line.hpp"

#include "colorize/key_styles.hpp"
#include "colorize/value_rules.hpp"
#include "style/color_switch.hpp"
#include "text/key_colon.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

// Enough for every key of the registries' formats; a hostile answer with
// ever new keys is coloured all the same, just without remembering them.
constexpr size_t MAX_REMEMBERED_KEYS = 512;

}  // namespace

const FieldLineColorizer::KeyFacts& FieldLineColorizer::facts(std::string_view key) {
  if (const auto found = known_.find(key); found != known_.end()) return found->second;
  const auto opening = [this](const TextStyle& style) {
    return settings_.color ? opening_sequence(style, settings_.truecolor) : std::string();
  };
  KeyFacts facts;
  facts.lower_key = to_lower(key);
  facts.key_opening = opening(key_style(facts.lower_key));
  facts.rule = key_rule(key, facts.lower_key);
  if (const auto* style = std::get_if<TextStyle>(&VALUE_RULES[facts.rule].rendering)) {
    facts.value_opening = opening(*style);
  }
  if (known_.size() >= MAX_REMEMBERED_KEYS) {
    unremembered_ = std::move(facts);
    return unremembered_;
  }
  const std::string_view stored = keys_.emplace_back(key);
  return known_.emplace(stored, std::move(facts)).first->second;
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
  const size_t rule = value_rule(field, key_facts.rule);
  if (rule == key_facts.rule && key_facts.value_opening) {
    append_styled(out, value, *key_facts.value_opening);
  } else {
    append_value(out, field, rule, settings_);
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
