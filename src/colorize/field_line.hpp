#pragma once

// One "key: value" line of a plain WHOIS answer, rebuilt with its key and
// value coloured.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "style/text_style.hpp"

namespace regscope {

// Rebuilds the field lines of one answer. An answer repeats a few keys on
// most of its lines, so what is learnt about a key (its lower-cased form,
// its style, which value rules can still apply) is kept, for a bounded
// number of keys, and found by a quick hash of the key's bytes.
class FieldLineColorizer {
 public:
  explicit FieldLineColorizer(const StyleSettings& settings);

  // Appends the rebuilt line to `out`; false, with nothing appended, when
  // no colon of the line ends a key (key_colon.hpp): a line whose only
  // colons are a web address's is free text, kept as received.
  bool append(std::string& out, std::string_view line);

  // Whether the lines to come may hold a CSI (as they may unless told
  // otherwise): without one, their values hold no reset after which to
  // open a style again.
  void expect_csi(bool may_hold) { csi_possible_ = may_hold; }

  // The opening sequence of a style ("" with colour off); the few styles
  // of an answer's lines are each made once.
  const std::string& opening_of(const TextStyle& style);

 private:
  struct KeyFacts {
    std::string key;  // as received: what the entry is for
    std::string lower_key;
    std::string key_opening;  // the key's opening sequence
    uint8_t rule = 0;         // the value rule of the key
    // The rules before it that look at the value: only they can still
    // win, tried in order.
    uint8_t value_rule_count = 0;
    uint8_t value_rules[24] = {};
    // The opening sequence of the key rule's value style, when it is one
    // fixed style.
    std::optional<std::string> value_opening;
    // With that style, what a line of this key that holds no escape before
    // its value starts with (the key's opening, the key, its reset, ": "
    // and the value's opening), and what ends the value.
    std::string line_start;
    std::string_view after_value;
    // The place in kept_ plus one of the key that came after it last, or 0.
    uint16_t next = 0;
  };
  const KeyFacts& facts(std::string_view key);
  // The kept key at `place` (plus one), remembered as the one after the
  // key before it.
  const KeyFacts& followed_by(uint16_t place);
  void learn(KeyFacts& facts, std::string_view key) const;

  // Enough for every key of the registries' formats together; a hostile
  // answer with ever new keys is coloured all the same, learning each.
  static constexpr size_t MOST_KEPT_KEYS = 1024;
  // A power of two, never half full.
  static constexpr size_t SLOTS = 2 * MOST_KEPT_KEYS;
  static constexpr size_t LONGEST_KEPT_KEY = 64;  // longer keys are not kept

  const StyleSettings& settings_;
  std::vector<KeyFacts> kept_;
  // Open addressing by the key's hash: the place in kept_ plus one, or 0.
  std::vector<uint16_t> slots_;
  uint16_t previous_ = 0;  // the place plus one of the last kept key found, or 0
  bool csi_possible_ = true;
  std::vector<std::pair<TextStyle, std::string>> openings_;
  KeyFacts unkept_;
};

namespace testing_only {

// The line rebuilt as styled key, ": " and styled value, split at the
// colon that ends its key (values such as times and web addresses hold
// more). Indentation and the spacing after the colon are dropped. Nothing
// when no colon ends a key. Only tests call it: the program keeps one FieldLineColorizer for
// all the lines of an answer.
std::optional<std::string> colorize_field_line(std::string_view line);

}  // namespace testing_only

}  // namespace regscope
