#pragma once

// One "key: value" line of a plain WHOIS answer, rebuilt with its key and
// value coloured.

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "style/text_style.hpp"

namespace regscope {

// Rebuilds the field lines of one answer. An answer repeats a few keys on
// most of its lines, so what is learnt about a key (its lower-cased form,
// its style, which value rules can still apply) is kept, for a bounded
// number of keys.
class FieldLineColorizer {
 public:
  explicit FieldLineColorizer(const StyleSettings& settings) : settings_(settings) {}

  // Appends the rebuilt line to `out`; false, with nothing appended, when
  // no colon of the line ends a key (key_colon.hpp): a line whose only
  // colons are a web address's is free text, kept as received.
  bool append(std::string& out, std::string_view line);

 private:
  struct KeyFacts {
    std::string lower_key;
    std::string key_opening;  // the key's opening sequence
    size_t rule = 0;          // the value rule of the key
    // The opening sequence of that rule's value style, when it is one
    // fixed style.
    std::optional<std::string> value_opening;
  };
  const KeyFacts& facts(std::string_view key);

  const StyleSettings& settings_;
  std::deque<std::string> keys_;  // the keys of known_, which views them
  std::unordered_map<std::string_view, KeyFacts> known_;
  KeyFacts unremembered_;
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
