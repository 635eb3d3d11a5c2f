/*
 * Chooses and writes the colour of a field's value from one ordered rule table, in which the first
 * rule that holds wins. The choice has two steps: key_rule finds the first rule that depends on
 * the key alone, then value_rule looks for an earlier rule that the value satisfies. The first
 * result depends only on the key, so a caller can keep it and repeat just the second step for each
 * line. append_value then runs the chosen rule's rendering, and append_value_style chains all
 * three. Moving a rule in the table can change the colours of other fields.
 */
#include "colorize/value_rules.hpp"

#include <algorithm>

#include "style/color_switch.hpp"
#include "text/ascii.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

bool is_one_of(std::string_view text, std::initializer_list<std::string_view> candidates) {
  return std::find(candidates.begin(), candidates.end(), text) != candidates.end();
}

bool contains_any(std::string_view text, std::initializer_list<std::string_view> needles) {
  return std::any_of(needles.begin(), needles.end(),
                     [text](std::string_view needle) { return contains(text, needle); });
}

// Addresses, prefixes and plain numbers; an empty value counts too.
bool is_numeric_resource(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return is_ascii_digit(c) || c == '.' || c == '/' || c == ':'; });
}

// The whole value has to equal a listed status: "ok" is bright green, while "ASSIGNED PA" matches
// no row and gets the bright yellow at the end.
TextStyle status_value_style(const FieldText& field) {
  // An ASCII value upper-cases byte by byte, so it is compared as it is,
  // the case of its letters aside; only another needs the Unicode mapping
  // (a long s upper-cases to S).
  const bool ascii = is_ascii(field.value);
  // Left empty for an ASCII value, whose comparison below never reads it.
  const std::string upper = ascii ? std::string() : to_upper(field.value);
  for (const auto& row : STATUS_STYLES) {
    for (const std::string_view status : row.upper_values) {
      if (ascii ? equals_ignoring_ascii_case(field.value, status) : upper == status) {
        return row.style;
      }
    }
  }
  return TextStyle::fg(AnsiColor::BrightYellow);
}

TextStyle dnssec_value_style(const FieldText& field) {
  // "unsigned" contains "signed" and so reads as good news too.
  return contains_any(to_lower(field.value), {"signed", "yes"})
             ? TextStyle::fg(AnsiColor::BrightGreen)
             : TextStyle::fg(AnsiColor::BrightRed);
}

// A hyphen decides: "RIPE-NCC-HM-MNT" under "mnt-by" is bright blue, a value without one is white.
TextStyle maintainer_value_style(const FieldText& field) {
  return contains(field.value, "-") ? TextStyle::fg(AnsiColor::BrightBlue)
                                    : TextStyle::fg(AnsiColor::White);
}

// Styles word by word, so runs of white space in the policy come out as one space. Keywords match
// in lower case only; in "from AS64500 accept ANY" the words become bright cyan, bright red,
// bright cyan and white.
void routing_policy_words(const FieldText& field, const StyleSettings& settings, std::string& out) {
  bool first = true;
  for (std::string_view word : split_whitespace(field.value)) {
    TextStyle style = TextStyle::fg(AnsiColor::White);
    if (is_as_number(word)) {
      style = TextStyle::fg(AnsiColor::BrightRed);
    } else if (std::find(ROUTING_POLICY_KEYWORDS.begin(), ROUTING_POLICY_KEYWORDS.end(), word) !=
               ROUTING_POLICY_KEYWORDS.end()) {
      style = TextStyle::fg(AnsiColor::BrightCyan);
    }
    if (!first) out += ' ';
    first = false;
    append_styled(out, word, style, settings);
  }
}

TextStyle fg(AnsiColor color) {
  return TextStyle::fg(color);
}
TextStyle bold(AnsiColor color) {
  return TextStyle::fg(color).with_bold();
}

}  // namespace

// Entries must be upper case: a value that is not pure ASCII is upper-cased and compared exactly.
const std::vector<StatusStyle> STATUS_STYLES = {
    {{"ASSIGNED", "ALLOCATED"}, fg(AnsiColor::BrightGreen)},
    {{"AVAILABLE"}, fg(AnsiColor::BrightCyan)},
    {{"RESERVED"}, fg(AnsiColor::Yellow)},
    {{"CLIENT DELETE PROHIBITED", "CLIENT TRANSFER PROHIBITED", "CLIENT UPDATE PROHIBITED"},
     fg(AnsiColor::BrightYellow)},
    {{"INACTIVE", "PENDING DELETE"}, fg(AnsiColor::BrightRed)},
    {{"OK", "ACTIVE", "CLIENT OK"}, fg(AnsiColor::BrightGreen)},
};

const std::vector<std::string_view> ROUTING_POLICY_KEYWORDS = {"from", "to", "accept", "announce"};

// Key tests use the lower-cased key unless a rule is about the key's exact
// spelling (RPSL attributes are lower case; other spellings are left plain).
const std::array<ValueRule, 19> VALUE_RULES = {{
    {RuleInput::Key,
     [](const FieldText& f) {
       // Compared whole, so that "domain status" passes on to the status rule below.
       return is_one_of(f.lower_key, {"domain", "domain name"});
     },
     bold(AnsiColor::BrightWhite)},
    {RuleInput::Key, [](const FieldText& f) { return f.lower_key == "aut-num"; },
     bold(AnsiColor::BrightRed)},
    {RuleInput::Key,
     [](const FieldText& f) {
       return is_one_of(f.lower_key, {"status", "domain status"});
     },
     &status_value_style},
    {RuleInput::Key, [](const FieldText& f) { return f.lower_key == "source"; },
     fg(AnsiColor::BrightBlue)},
    {RuleInput::Key, [](const FieldText& f) { return contains(f.lower_key, "country"); },
     fg(AnsiColor::Yellow)},
    {RuleInput::Key,
     [](const FieldText& f) {
       // "nameserver" contains neither of the two fragments, hence its own test, which takes the
       // whole key.
       return contains_any(f.lower_key, {"name server", "nserver"}) || f.lower_key == "nameserver";
     },
     fg(AnsiColor::BrightGreen)},
    {RuleInput::Key, [](const FieldText& f) { return contains(f.lower_key, "registrar"); },
     bold(AnsiColor::BrightBlue)},
    {RuleInput::Key, [](const FieldText& f) { return contains(f.lower_key, "dnssec"); },
     &dnssec_value_style},
    {RuleInput::Key,
     [](const FieldText& f) {
       // The registrar rule stands earlier, so "registrar registration expiration date" takes that
       // rule's bold bright blue and not this colour.
       return contains_any(f.lower_key, {"date", "created", "changed", "expir", "update"});
     },
     fg(AnsiColor::BrightMagenta)},
    {RuleInput::KeyAndValue, [](const FieldText& f) { return contains(f.value, "@"); },
     fg(AnsiColor::BrightYellow)},
    {RuleInput::Key, [](const FieldText& f) { return contains(f.lower_key, "phone"); },
     fg(AnsiColor::BrightWhite)},
    {RuleInput::KeyAndValue, [](const FieldText& f) { return is_as_number(f.value); },
     fg(AnsiColor::BrightRed)},
    {RuleInput::KeyAndValue,
     [](const FieldText& f) {
       // The key is tested as received, so "Import" does not qualify and its value stays in one
       // piece.
       return is_one_of(f.key, {"import", "export"}) && contains(f.value, "AS");
     },
     &routing_policy_words},
    {RuleInput::KeyAndValue, [](const FieldText& f) { return is_numeric_resource(f.value); },
     fg(AnsiColor::BrightCyan)},
    {RuleInput::Key, [](const FieldText& f) { return starts_with(f.key, "mnt-"); },
     &maintainer_value_style},
    {RuleInput::Key,
     [](const FieldText& f) {
       // Rules on the value that stand earlier still win: a netname of "12345" is numeric and
       // turns bright cyan.
       return is_one_of(f.lower_key, {"as-name", "org-name", "netname"});
     },
     bold(AnsiColor::BrightWhite)},
    {RuleInput::Key,
     [](const FieldText& f) {
       return is_one_of(f.lower_key, {"role", "person"}) ||
              contains(f.lower_key, "registrant name");
     },
     bold(AnsiColor::BrightGreen)},
    {RuleInput::Key, [](const FieldText& f) { return ends_with(f.key, "-c"); },
     fg(AnsiColor::Green)},
    {RuleInput::Key, [](const FieldText&) { return true; }, fg(AnsiColor::White)},
}};

bool is_as_number(std::string_view text) {
  // The length test comes first: it keeps begin() + 2 in range and rejects a bare "AS", for which
  // all_of over no characters would be true.
  return text.size() > 2 && starts_with(text, "AS") &&
         std::all_of(text.begin() + 2, text.end(), is_ascii_digit);
}

namespace {

void render_value(std::string& out, const FieldText& field, const ValueRule& rule,
                  const StyleSettings& settings) {
  // Holds one overload for each alternative of ValueRendering; a new alternative needs its own
  // here, or std::visit will not compile.
  struct Render {
    const FieldText& field;
    const StyleSettings& settings;
    std::string& out;
    void operator()(const TextStyle& style) const {
      append_styled(out, field.value, style, settings);
    }
    void operator()(TextStyle (*choose)(const FieldText&)) const {
      append_styled(out, field.value, choose(field), settings);
    }
    void operator()(void (*render)(const FieldText&, const StyleSettings&, std::string&)) const {
      render(field, settings, out);
    }
  };
  std::visit(Render{field, settings, out}, rule.rendering);
}

}  // namespace

// Conditions are tried with an empty value, so a rule marked RuleInput::Key must not read the
// value: its answer would be taken for all values of the key.
size_t key_rule(std::string_view key, std::string_view lower_key) {
  const FieldText field{key, lower_key, ""};
  for (size_t i = 0; i < VALUE_RULES.size(); ++i) {
    if (VALUE_RULES[i].input == RuleInput::Key && VALUE_RULES[i].applies(field)) return i;
  }
  // The last rule holds for everything.
  return VALUE_RULES.size() - 1;
}

// For "origin" the key's rule is the last one, index 18, so "AS64500" is caught at index 11 and
// becomes bright red. For "aut-num" it is index 1 with no value rule before it, so the same value
// stays bold bright red.
size_t value_rule(const FieldText& field, size_t key_rule) {
  for (size_t i = 0; i < key_rule; ++i) {
    const ValueRule& rule = VALUE_RULES[i];
    if (rule.input == RuleInput::KeyAndValue && rule.applies(field)) return i;
  }
  return key_rule;
}

// The index is not checked and must be one that key_rule or value_rule returned.
void append_value(std::string& out, const FieldText& field, size_t rule,
                  const StyleSettings& settings) {
  render_value(out, field, VALUE_RULES[rule], settings);
}

void append_value_style(std::string& out, const FieldText& field, const StyleSettings& settings) {
  append_value(out, field, value_rule(field, key_rule(field.key, field.lower_key)), settings);
}

std::string value_style(std::string_view key, std::string_view lower_key, std::string_view value) {
  std::string out;
  append_value_style(out, FieldText{key, lower_key, value}, style_settings());
  return out;
}

}  // namespace regscope
