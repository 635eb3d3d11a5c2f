/*
 * Runs value_style over tables of key, value and expected output. The expected strings hold the
 * full escape sequences, so a change of colour, of rule order or of spacing shows up. One
 * parameterised test serves all the tables, and many of their rows give a value that two rules
 * would take and expect the earlier one to win. The plain tests at the end check properties of
 * VALUE_RULES that key_rule and value_rule depend on, output with colour off, and is_as_number.
 */
#include "colorize/value_rules.hpp"

#include <gtest/gtest.h>

#include "style/color_switch.hpp"
#include "support/escape_sequences.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

using test_support::link;
using test_support::paint;

// value and expected own their text, since many cases build it at run time. key is only a view, so
// it needs a string literal or other text that outlives the tests.
struct ValueCase {
  std::string_view key;
  std::string value;
  std::string expected;
};

// GoogleTest finds this function by argument-dependent lookup and prints a failing case with it;
// otherwise it would show the bytes of the struct.
void PrintTo(const ValueCase& c, std::ostream* os) {
  *os << c.key << ": " << c.value;
}

class ValueStyle : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueStyle, FirstApplyingRuleDecides) {
  // value_style takes its settings from style_settings(), so the test fixes them here and does not
  // depend on where it runs.
  ScopedStyleSettings colour({.color = true, .truecolor = false});
  const auto& c = GetParam();
  EXPECT_EQ(value_style(c.key, to_lower(c.key), c.value), c.expected);
}

// Both links are used as values further down. The slash of the prefix is written %2F in the query,
// while the visible text keeps it.
const std::string LINKED_AS = link("https://db.example/query?searchtext=AS64500", "AS64500");
const std::string LINKED_ROUTE =
    link("https://db.example/query?searchtext=192.0.2.0%2F24", "192.0.2.0/24");

// Most of these keys are matched by a part of the key, such as "expir" in "Registry Expiry Date".
// "Registrant Email" is matched by no key rule but the last, so its colour comes from the "@" in
// the value. The "changed" row has an "@" too, but the date rule stands earlier and gives 95.
INSTANTIATE_TEST_SUITE_P(
    Domain, ValueStyle,
    ::testing::Values(
        ValueCase{"Domain Name", "EXAMPLE.COM", paint("1;97", "EXAMPLE.COM")},
        ValueCase{"domain", "example.de", paint("1;97", "example.de")},
        ValueCase{"Registrar", "Example Registrar, Inc.", paint("1;94", "Example Registrar, Inc.")},
        // The registrar rule comes before the "@" rule.
        ValueCase{"Registrar Abuse Contact Email", "abuse@example.net",
                  paint("1;94", "abuse@example.net")},
        ValueCase{"Name Server", "NS1.EXAMPLE.NET", paint("92", "NS1.EXAMPLE.NET")},
        ValueCase{"nserver", "ns1.example.de", paint("92", "ns1.example.de")},
        ValueCase{"nameserver", "ns1.example.de", paint("92", "ns1.example.de")},
        ValueCase{"Registrant Country", "DE", paint("33", "DE")},
        ValueCase{"Updated Date", "2024-01-01T10:00:00Z", paint("95", "2024-01-01T10:00:00Z")},
        ValueCase{"Registry Expiry Date", "2030-01-01", paint("95", "2030-01-01")},
        ValueCase{"changed", "hostmaster@example.net 20200101",
                  paint("95", "hostmaster@example.net 20200101")},
        ValueCase{"Registrant Name", "Jane Doe", paint("1;92", "Jane Doe")},
        ValueCase{"Registrant Phone", "+1.5555551234", paint("97", "+1.5555551234")},
        ValueCase{"Registrant Email", "jane@example.net", paint("93", "jane@example.net")}));

// 93 is reached in two ways. "client transfer prohibited" is an entry of STATUS_STYLES, while
// "ASSIGNED PA", the spelling without spaces and the empty value match no entry and get the
// fallback. The empty value is not 96, because the status rule stands before the numeric one.
INSTANTIATE_TEST_SUITE_P(
    Status, ValueStyle,
    ::testing::Values(
        ValueCase{"status", "ok", paint("92", "ok")}, ValueCase{"Status", "Ok", paint("92", "Ok")},
        ValueCase{"status", "ASSIGNED PA", paint("93", "ASSIGNED PA")},
        ValueCase{"status", "ALLOCATED", paint("92", "ALLOCATED")},
        ValueCase{"status", "available", paint("96", "available")},
        ValueCase{"status", "Reserved", paint("33", "Reserved")},
        ValueCase{"Domain Status", "client transfer prohibited",
                  paint("93", "client transfer prohibited")},
        ValueCase{"Domain Status", "pending delete", paint("91", "pending delete")},
        ValueCase{"status", "Client OK", paint("92", "Client OK")},
        ValueCase{
            "Domain Status",
            "clientTransferProhibited https://icann.org/epp#clientTransferProhibited",
            paint("93", "clientTransferProhibited https://icann.org/epp#clientTransferProhibited")},
        ValueCase{"status", "", paint("93", "")}));

// "YES" shows that case is ignored. "no" and "inactive" contain neither "signed" nor "yes", and
// anything of that kind is bright red.
INSTANTIATE_TEST_SUITE_P(
    Dnssec, ValueStyle,
    ::testing::Values(ValueCase{"DNSSEC", "unsigned", paint("92", "unsigned")},
                      ValueCase{"dnssec", "signedDelegation", paint("92", "signedDelegation")},
                      ValueCase{"dnssec", "YES", paint("92", "YES")},
                      ValueCase{"dnssec", "no", paint("91", "no")},
                      ValueCase{"dnssec", "inactive", paint("91", "inactive")}));

// "origin", "route" and "address" have no key rule but the last, so the value decides.
// "2001:0:1::/48" is digits, colons and a slash and gets 96; the letters in "2001:db8::/32" and
// the spaces and hyphen of the address range leave those at 37. The empty address gets 96 because
// the numeric test holds for an empty value. "aut-num" is bold because its key rule comes before
// the AS number rule.
INSTANTIATE_TEST_SUITE_P(
    NumberResources, ValueStyle,
    ::testing::Values(ValueCase{"aut-num", "AS64500", paint("1;91", "AS64500")},
                      ValueCase{"origin", "AS64500", paint("91", "AS64500")},
                      ValueCase{"origin", "as64500", paint("37", "as64500")},
                      ValueCase{"origin", "AS", paint("37", "AS")},
                      ValueCase{"origin", "AS64500x", paint("37", "AS64500x")},
                      ValueCase{"source", "RIPE", paint("94", "RIPE")},
                      ValueCase{"route", "192.0.2.0/24", paint("96", "192.0.2.0/24")},
                      ValueCase{"inetnum", "192.0.2.0 - 192.0.2.255",
                                paint("37", "192.0.2.0 - 192.0.2.255")},
                      ValueCase{"inet6num", "2001:db8::/32", paint("37", "2001:db8::/32")},
                      ValueCase{"route6", "2001:0:1::/48", paint("96", "2001:0:1::/48")},
                      ValueCase{"address", "", paint("96", "")},
                      ValueCase{"as-name", "EXAMPLE-AS", paint("1;97", "EXAMPLE-AS")},
                      ValueCase{"netname", "EXAMPLE-NET", paint("1;97", "EXAMPLE-NET")},
                      ValueCase{"org-name", "Example Ltd", paint("1;97", "Example Ltd")}));

// The three spaces before "accept" come out as one, and a tab, a no-break space or a space at the
// end separates words without being written itself. "AS64500:AS-CUSTOMERS" starts like an AS
// number but has more than digits after "AS", so it stays 37.
INSTANTIATE_TEST_SUITE_P(
    RoutingPolicy, ValueStyle,
    ::testing::Values(
        ValueCase{"import", "from AS64500   accept ANY",
                  paint("96", "from") + " " + paint("91", "AS64500") + " " + paint("96", "accept") +
                      " " + paint("37", "ANY")},
        ValueCase{"export", "to AS64501 announce AS64500:AS-CUSTOMERS",
                  paint("96", "to") + " " + paint("91", "AS64501") + " " + paint("96", "announce") +
                      " " + paint("37", "AS64500:AS-CUSTOMERS")},
        ValueCase{"import", "\tfrom\u00a0AS1 ", paint("96", "from") + " " + paint("91", "AS1")},
        // Only the lower-case RPSL spelling is split into words.
        ValueCase{"Import", "from AS64500 accept ANY", paint("37", "from AS64500 accept ANY")},
        ValueCase{"mp-import", "from AS64500 accept ANY", paint("37", "from AS64500 accept ANY")},
        // Without "AS" the policy is plain text.
        ValueCase{"import", "from as64500 accept any", paint("37", "from as64500 accept any")},
        // A lone AS number is caught before the policy rule.
        ValueCase{"export", "AS64500", paint("91", "AS64500")}));

// "MNT-BY" and "Admin-C" end at the last rule, because the "mnt-" and "-c" tests use the key as
// received. "mnt-routes" with "AS64500" is 91 and not 94, since the AS number rule stands before
// the maintainer rule.
INSTANTIATE_TEST_SUITE_P(
    HandlesAndMaintainers, ValueStyle,
    ::testing::Values(ValueCase{"mnt-by", "RIPE-NCC-HM-MNT", paint("94", "RIPE-NCC-HM-MNT")},
                      ValueCase{"mnt-by", "EXAMPLEMNT", paint("37", "EXAMPLEMNT")},
                      ValueCase{"MNT-BY", "RIPE-NCC-HM-MNT", paint("37", "RIPE-NCC-HM-MNT")},
                      ValueCase{"mnt-routes", "AS64500", paint("91", "AS64500")},
                      ValueCase{"person", "John Doe", paint("1;92", "John Doe")},
                      ValueCase{"role", "Example NOC", paint("1;92", "Example NOC")},
                      ValueCase{"admin-c", "JD1-RIPE", paint("32", "JD1-RIPE")},
                      ValueCase{"Admin-C", "JD1-RIPE", paint("37", "JD1-RIPE")},
                      ValueCase{"abuse-mailbox", "abuse@example.net",
                                paint("93", "abuse@example.net")},
                      ValueCase{"descr", "Example network", paint("37", "Example network")}));

// Values linked by the hyperlink stage begin with an escape character, so the
// AS-number and numeric rules never see them; key-based rules still do.
INSTANTIATE_TEST_SUITE_P(
    LinkedValues, ValueStyle,
    ::testing::Values(ValueCase{"origin", LINKED_AS, paint("37", LINKED_AS)},
                      ValueCase{"aut-num", LINKED_AS, paint("1;91", LINKED_AS)},
                      ValueCase{"route", LINKED_ROUTE, paint("37", LINKED_ROUTE)},
                      ValueCase{"admin-c", link("https://db.example/?q=JD1-RIPE", "JD1-RIPE"),
                                paint("32", link("https://db.example/?q=JD1-RIPE", "JD1-RIPE"))},
                      ValueCase{
                          "mnt-by", link("https://db.example/?q=EXAMPLE-MNT", "EXAMPLE-MNT"),
                          paint("94", link("https://db.example/?q=EXAMPLE-MNT", "EXAMPLE-MNT"))}));

// A value the server already coloured keeps its colours, and ours is opened
// again after each of its resets.
INSTANTIATE_TEST_SUITE_P(ServerColours, ValueStyle,
                         ::testing::Values(ValueCase{
                             "descr", "\x1b[31mred\x1b[0m tail",
                             "\x1b[37m\x1b[31mred\x1b[0m\x1b[37m tail\x1b[0m"}));

// key_rule returns the last index when its loop finds nothing, which is right only while the last
// rule holds for any field.
TEST(ValueRules, LastRuleAppliesToEverything) {
  EXPECT_TRUE(VALUE_RULES.back().applies(FieldText{"", "", ""}));
  EXPECT_TRUE(VALUE_RULES.back().applies(FieldText{"x", "x", "anything"}));
}

// What the colouring remembers per key relies on this: a rule said to look
// at the key only decides the same whatever the value.
TEST(ValueRules, RulesOnTheKeyAloneIgnoreTheValue) {
  // Each rule marked Key holds for at least one of these keys, so its true answer is tried with
  // all the values and not just its false one. A new key rule needs a key of its own here.
  const std::string_view keys[] = {"domain",  "Domain Name", "aut-num",   "status", "source",
                                   "country", "nserver",     "registrar", "DNSSEC", "created",
                                   "e-mail",  "phone",       "import",    "Export", "mnt-by",
                                   "netname", "person",      "admin-c",   "descr",  ""};
  // The empty value must stay first, as it is the one the others are measured against. The rest
  // include text that each value rule would take, so a key rule that also read the value would be
  // likely to change its answer.
  const std::string_view values[] = {"",          "x",     "a@b",    "AS1", "from AS1 accept ANY",
                                     "192.0.2.1", "MNT-X", "signed", "ok",  "AS"};
  for (size_t i = 0; i < VALUE_RULES.size(); ++i) {
    if (VALUE_RULES[i].input != RuleInput::Key) continue;
    for (const std::string_view key : keys) {
      const std::string lower_key = to_lower(key);
      // This is the answer key_rule works with, since it too asks the rules with an empty value.
      const bool first = VALUE_RULES[i].applies(FieldText{key, lower_key, values[0]});
      for (const std::string_view value : values) {
        EXPECT_EQ(VALUE_RULES[i].applies(FieldText{key, lower_key, value}), first)
            << "rule " << i + 1 << ", key " << key << ", value " << value;
      }
    }
  }
}

TEST(ValueRules, WithColourOffValuesArePlain) {
  ScopedStyleSettings colour({.color = false, .truecolor = true});
  // color decides alone here: with truecolor still on, no escape sequence is written.
  EXPECT_EQ(value_style("aut-num", "aut-num", "AS64500"), "AS64500");
  // A routing policy is split and joined again even without colour, so the two spaces and the tab
  // each become one space.
  EXPECT_EQ(value_style("import", "import", "from  AS1\taccept ANY"), "from AS1 accept ANY");
}

TEST(AsNumber, IsAsAndAsciiDigitsOnly) {
  EXPECT_TRUE(is_as_number("AS0"));
  // The digits are not read as a number, so no upper limit applies to them.
  EXPECT_TRUE(is_as_number("AS4200000000"));
  EXPECT_FALSE(is_as_number("AS"));
  EXPECT_FALSE(is_as_number("as1"));
  EXPECT_FALSE(is_as_number("AS1 "));
  // In UTF-8 this digit is two bytes, neither of them an ASCII digit.
  EXPECT_FALSE(is_as_number("AS\u0661"));  // Arabic-Indic digit one
  EXPECT_FALSE(is_as_number("AS-SET"));
}

}  // namespace
}  // namespace regscope
