/*
 * Checks parse_query from the typed text to the fields it fills. One table runs through the forms
 * and their near misses, and smaller tests cover host bits, the "AS" spelling, the DN42 prefix,
 * refused texts and the explicit ways of reading. They all go through parse_query itself, so the
 * order in which the forms are tried is tested together with each reading.
 */
#include "query/parsed_query.hpp"

#include <gtest/gtest.h>

namespace regscope {
namespace {

// Gives words instead of enum values, so that a failing row prints both forms readably. There is
// no default label, which lets a compiler that warns about unhandled enumerators point here when
// QueryForm grows.
const char* form_name(QueryForm form) {
  switch (form) {
    case QueryForm::AsNumber:
      return "as number";
    case QueryForm::AsRange:
      return "as range";
    case QueryForm::Address:
      return "address";
    case QueryForm::Prefix:
      return "prefix";
    case QueryForm::AddressRange:
      return "address range";
    case QueryForm::Handle:
      return "handle";
    case QueryForm::ReverseDns:
      return "reverse dns";
    case QueryForm::Domain:
      return "domain";
    case QueryForm::Text:
      return "text";
  }
  // Reached only by a value outside the enumerators; the empty string equals no form in the table,
  // so such a row fails.
  return "";
}

TEST(ParseQuery, EveryForm) {
  // A row may leave out its trailing members. An omitted numbers or tld is still compared, as
  // empty, while an omitted name is skipped.
  struct Case {
    const char* typed;
    const char* form;
    const char* sent;
    const char* numbers = "";  // described; empty: none
    const char* tld = "";
    const char* name = "";  // empty: not checked
  };
  const Case cases[] = {
      {"example.com", "domain", "example.com", "", "com", "example.com"},
      {"EXAMPLE.DEV.", "domain", "EXAMPLE.DEV.", "", "DEV", "example.dev"},
      {"bücher.de", "domain", "xn--bcher-kva.de", "", "de", "xn--bcher-kva.de"},
      {"пример.рф", "domain", "xn--e1afmkfd.xn--p1ai", "", "xn--p1ai"},
      {"_dmarc.example.com", "domain", "_dmarc.example.com", "", "com"},
      {"AS64496.example", "domain", "AS64496.example", "", "example", "as64496.example"},
      {"2.0.192.in-addr.arpa", "reverse dns", "2.0.192.in-addr.arpa", "192.0.2.0/24", "arpa"},
      {"8.B.D.0.1.0.0.2.IP6.ARPA.", "reverse dns", "8.B.D.0.1.0.0.2.IP6.ARPA.", "2001:db8::/32",
       "ARPA", "8.b.d.0.1.0.0.2.ip6.arpa"},
      {"192.0.2.1", "address", "192.0.2.1", "192.0.2.1/32"},
      {"2001:DB8:0::1", "address", "2001:DB8:0::1", "2001:db8::1/128"},
      {"192.0.2.77/24", "prefix", "192.0.2.77/24", "192.0.2.0/24"},
      {"2001:db8::/32", "prefix", "2001:db8::/32", "2001:db8::/32"},
      {"192.0.2.0 - 192.0.2.255", "address range", "192.0.2.0 - 192.0.2.255", "192.0.2.0/24"},
      {"192.0.2.0-192.0.2.9", "address range", "192.0.2.0-192.0.2.9", "192.0.2.0 - 192.0.2.9"},
      {"AS64496", "as number", "AS64496", "AS64496"},
      {"as64511", "as number", "as64511", "AS64511"},
      {"64496", "as number", "64496", "AS64496"},
      {"AS64496-AS64511", "as range", "AS64496-AS64511", "AS64496 - AS64511"},
      {"AS64496 - AS64511", "as range", "AS64496 - AS64511", "AS64496 - AS64511"},
      {"ARIN-HOSTMASTER", "handle", "ARIN-HOSTMASTER"},
      {"MÜLLER-RIPE", "handle", "MÜLLER-RIPE"},
      {"WA2477-RIPE", "handle", "WA2477-RIPE", "", "", "wa2477-ripe"},
      // Near misses: what is none of the forms above is text, sent as typed.
      {"AS4294967296", "text", "AS4294967296", "", "", "as4294967296"},
      {"192.0.2.0/33", "text", "192.0.2.0/33"},
      {"192.0.2", "text", "192.0.2"},
      {"9.0.0.0 - 8.0.0.0", "text", "9.0.0.0 - 8.0.0.0"},
      {"AS5-AS4", "handle", "AS5-AS4"},
      {"1.2.3.4.5.in-addr.arpa", "domain", "1.2.3.4.5.in-addr.arpa", "", "arpa"},
      {"xn--p1ai", "text", "xn--p1ai"},
      {"-RIPE", "text", "-RIPE"},
      {"com", "text", "com"},
      {"example.123", "text", "example.123"},
      {"user@example.com", "text", "user@example.com"},
      {"-i origin AS64496", "text", "-i origin AS64496"},
      {"a b/c?d", "text", "a b/c?d", "", "", "a b/c?d"},
  };
  for (const auto& c : cases) {
    const auto query = parse_query(c.typed);
    // ASSERT rather than EXPECT, because value() below needs a result; error() is evaluated only
    // when the query was refused.
    ASSERT_TRUE(query) << c.typed << ": " << query.error().message;
    const ParsedQuery& q = query.value();
    EXPECT_STREQ(form_name(q.form), c.form) << c.typed;
    EXPECT_EQ(q.typed, c.typed);
    EXPECT_EQ(q.sent, c.sent) << c.typed;
    EXPECT_EQ(q.numbers ? q.numbers->describe() : "", c.numbers) << c.typed;
    EXPECT_EQ(q.tld, c.tld) << c.typed;
    if (*c.name) {
      EXPECT_EQ(q.name, c.name) << c.typed;
    }
    EXPECT_EQ(q.is_domain(), q.form == QueryForm::Domain || q.form == QueryForm::ReverseDns);
  }
}

TEST(ParseQuery, AnAddressKeepsItsHostBitsAndAnAsNumberItsSpelling) {
  // The /24 clears the last byte in numbers, so 77 can only come from the separate address field.
  const ParsedQuery prefix = parse_query("192.0.2.77/24").value();
  EXPECT_EQ(address_text(NumberKind::Ipv4, prefix.address), "192.0.2.77");
  EXPECT_EQ(parse_query("AS64496").value().as_number(), 64496u);
  EXPECT_TRUE(parse_query("AS64496").value().as_prefix);
  EXPECT_TRUE(parse_query("as64496").value().as_prefix);
  EXPECT_FALSE(parse_query("64496").value().as_prefix);
}

TEST(ParseQuery, Dn42AsNumbersByTheirPrefixInAnyCase) {
  // The flag follows the spelling, not the form or the number: "AS42424-X" is no AS number and
  // still counts, while "4242420000" lacks the letters and does not. A leading space is enough to
  // miss the prefix.
  const struct {
    const char* typed;
    bool dn42;
  } cases[] = {
      {"AS4242420000", true}, {"as4242421080", true},   {"aS42424", true},
      {"AS42424-X", true},    {"AS4242", false},        {"AS64496", false},
      {"example.com", false}, {" AS4242420000", false}, {"4242420000", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_query(c.typed).value().dn42_as_number, c.dn42) << c.typed;
  }
}

TEST(ParseQuery, RefusesWhatNoServerCanBeAskedFor) {
  // Blank texts and empty labels are refused. One final dot is allowed elsewhere, but
  // "example.com.." leaves an empty label before the last dot. The ideographic full stop separates
  // labels as "." does, so two in a row fail as well.
  for (const char* typed : {"", "  ", "a..b", "bü..de", "example.com..", "bücher。。de"}) {
    EXPECT_FALSE(parse_query(typed)) << typed;
  }
}

TEST(ParseQuery, ReadAsANameOrAsTyped) {
  // The text has no dot, yet Name has it converted like a domain label; the table above shows
  // "MÜLLER-RIPE" left as typed when the form decides.
  const ParsedQuery name = parse_query("bücher-laden", ObjectForm::Name).value();
  EXPECT_EQ(name.sent, "xn--bcher-laden-thb");
  EXPECT_EQ(name.name, "xn--bcher-laden-thb");
  const ParsedQuery typed = parse_query("bücher.de", ObjectForm::AsTyped).value();
  EXPECT_EQ(typed.sent, "bücher.de");
  EXPECT_FALSE(typed.converted());
}

}  // namespace
}  // namespace regscope
