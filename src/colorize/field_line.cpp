/*
 * Colours one "key: value" line, working out what depends on the key alone once and keeping it for
 * later lines with that key. append() splits the line, takes the key's facts, lets the value
 * overrule the key's rule, and then writes either a prepared line start plus the value or the
 * parts one by one. The kept keys, the openings and the place of the previous key are state shared
 * between lines, which changes the speed but not the colours.
 */
#include "colorize/field_line.hpp"

#include "colorize/key_styles.hpp"
#include "colorize/value_rules.hpp"
#include "style/color_switch.hpp"
#include "text/escape_sequences.hpp"
#include "text/key_colon.hpp"
#include "text/quick_hash.hpp"
#include "text/text.hpp"

namespace regscope {

static_assert(VALUE_RULES.size() <= 24, "KeyFacts::value_rules holds every rule");

FieldLineColorizer::FieldLineColorizer(const StyleSettings& settings) : settings_(settings) {}

// Fills in all that the key decides. The rule found for the key is a fallback: rules before it
// that also look at the value are listed in ascending order, for append() to try first. lower_key
// has to be set before key_style and key_rule read it, and the value fields are cleared because
// unkept_ is filled again and again.
void FieldLineColorizer::learn(KeyFacts& facts, std::string_view key) const {
  const auto opening = [this](const TextStyle& style) {
    return settings_.color ? opening_sequence(style, settings_.truecolor) : std::string();
  };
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
  facts.line_start.clear();
  facts.after_value = {};
  // With one fixed style for the value, everything up to the value can be built now. For a key
  // "origin" in 37 and a value in 91, line_start would be the 37 opening, "origin", a reset, ": "
  // and the 91 opening. With colour off the openings are empty and no reset is added.
  if (const auto* style = std::get_if<TextStyle>(&VALUE_RULES[rule].rendering)) {
    facts.value_opening = opening(*style);
    facts.line_start = facts.key_opening;
    facts.line_start += key;
    if (!facts.key_opening.empty()) facts.line_start += SGR_RESET;
    facts.line_start += ": ";
    facts.line_start += *facts.value_opening;
    if (!facts.value_opening->empty()) facts.after_value = SGR_RESET;
  }
}

// Tries the key that last followed the previous one, then the hash table. After inetnum, netname,
// inetnum, the next netname is found by one comparison, without hashing. Keys that are too long,
// or new once the store is full, are learnt into unkept_, which the next such key overwrites, so
// use the result before calling again. They have no place to link from, hence previous_ = 0.
const FieldLineColorizer::KeyFacts& FieldLineColorizer::facts(std::string_view key) {
  // The keys of an object come in the order of the one before.
  if (previous_ != 0) {
    const uint16_t next = kept_[previous_ - 1].next;
    if (next != 0 && kept_[next - 1].key == key) {
      previous_ = next;
      return kept_[next - 1];
    }
  }
  if (key.size() > LONGEST_KEPT_KEY) {
    previous_ = 0;
    learn(unkept_, key);
    return unkept_;
  }
  if (slots_.empty()) slots_.resize(SLOTS);
  // The mask needs SLOTS to be a power of two, and the probing ends only at a match or a free
  // slot, so MOST_KEPT_KEYS must stay below SLOTS. A slot holds a place in kept_ counted from 1; 0
  // means free.
  size_t slot = quick_hash(key) & (SLOTS - 1);
  for (; slots_[slot] != 0; slot = (slot + 1) & (SLOTS - 1)) {
    if (kept_[slots_[slot] - 1].key == key) return followed_by(slots_[slot]);
  }
  if (kept_.size() == MOST_KEPT_KEYS) {
    previous_ = 0;
    learn(unkept_, key);
    return unkept_;
  }
  learn(kept_.emplace_back(), key);
  slots_[slot] = static_cast<uint16_t>(kept_.size());
  return followed_by(slots_[slot]);
}

const FieldLineColorizer::KeyFacts& FieldLineColorizer::followed_by(uint16_t place) {
  if (previous_ != 0) kept_[previous_ - 1].next = place;
  previous_ = place;
  return kept_[place - 1];
}

const std::string& FieldLineColorizer::opening_of(const TextStyle& style) {
  for (const auto& [known, opening] : openings_) {
    if (known == style) return opening;
  }
  return openings_
      .emplace_back(style,
                    settings_.color ? opening_sequence(style, settings_.truecolor) : std::string())
      .second;
}

namespace {

// What append_styled writes for a text that holds no ESC, and so no reset
// after which to open the style again.
void append_styled_without_escapes(std::string& out, std::string_view text,
                                   std::string_view opening) {
  if (opening.empty()) {
    out += text;
    return;
  }
  out += opening;
  out += text;
  out += SGR_RESET;
}

// The key before `colon`, trimmed. Most keys start the line and meet
// their colon, and show it by their first and last bytes.
std::string_view trimmed_key(std::string_view line, size_t colon) {
  // Such a byte is neither white space nor part of a multi-byte character, so trim would remove
  // nothing on that side.
  const auto is_plain = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > ' ' && byte < 0x80;
  };
  if (colon > 0 && is_plain(line.front()) && is_plain(line[colon - 1])) {
    return line.substr(0, colon);
  }
  return trim(line.substr(0, colon));
}

}  // namespace

// Returns false with `out` untouched when the line has no key colon, so that the caller can still
// colour it as free text.
bool FieldLineColorizer::append(std::string& out, std::string_view line) {
  const KeyColon found = find_key_colon(line);
  if (found.colon == std::string_view::npos) return false;
  const std::string_view key = trimmed_key(line, found.colon);
  const std::string_view value = trim(line.substr(found.colon + 1));
  const KeyFacts& key_facts = facts(key);
  const FieldText field{key, key_facts.lower_key, value};
  size_t rule = key_facts.rule;
  // The first match wins over the key's own rule, since the listed rules all come before it.
  for (size_t i = 0; i < key_facts.value_rule_count; ++i) {
    if (VALUE_RULES[key_facts.value_rules[i]].applies(field)) {
      rule = key_facts.value_rules[i];
      break;
    }
  }
  // Most lines: the key's own value style, and no escape, or none before
  // the value (as in a line the link stage linked).
  if (rule == key_facts.rule && key_facts.value_opening &&
      found.first_escape >= static_cast<size_t>(value.data() - line.data())) {
    out += key_facts.line_start;
    // An escape without CSI, such as a hyperlink, cannot reset the colour, so the value can be
    // copied whole.
    if (found.first_escape == std::string_view::npos || !csi_possible_) {
      out += value;
      out += key_facts.after_value;
    } else {
      append_styled_after_opening(out, value, *key_facts.value_opening);
    }
    return true;
  }
  // Text before the first escape holds no reset after which to open a
  // style again.
  const auto append_styled_text = [&found, &line](std::string& to, std::string_view text,
                                                  std::string_view opening) {
    // Compares where the text ends with the first escape, so a key before it takes the short way
    // even if the value does not. Without an escape, npos makes this true for both.
    if (static_cast<size_t>(text.data() + text.size() - line.data()) <= found.first_escape) {
      append_styled_without_escapes(to, text, opening);
    } else {
      append_styled(to, text, opening);
    }
  };
  append_styled_text(out, key, key_facts.key_opening);
  out += ": ";
  const ValueRendering& rendering = VALUE_RULES[rule].rendering;
  if (rule == key_facts.rule && key_facts.value_opening) {
    append_styled_text(out, value, *key_facts.value_opening);
  } else if (const auto* style = std::get_if<TextStyle>(&rendering)) {
    // A rule picked by the value has no opening in key_facts, which knows only the key's own rule.
    append_styled_text(out, value, opening_of(*style));
  } else if (const auto* choose = std::get_if<TextStyle (*)(const FieldText&)>(&rendering)) {
    append_styled_text(out, value, opening_of((*choose)(field)));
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
