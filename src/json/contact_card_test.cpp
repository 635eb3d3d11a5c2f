/*
 * Feeds small JSON documents through the parser and read_contact_card, then compares the fields of
 * the card that comes back. The jCard cases sit in a table, each a run of properties with its own
 * check, and share one helper that wraps them into an entity. A single JSContact card then takes
 * the other route and is held to the same shape of result. Undoing vCard escapes is tested by
 * itself at the end.
 */
#include "json/contact_card.hpp"

#include <gtest/gtest.h>

#include "support/parsed_json.hpp"

namespace regscope {
namespace {

using test_support::parsed_json;

// Pastes the properties, already JSON and separated by commas, into the inner array, so `["fn",
// {}, "text", "A"]` becomes `{"vcardArray": ["vcard", [["fn", {}, "text", "A"]]]}`. The parsed
// document ends with this call; the card outlives it because its fields are strings of its own.
ContactCard jcard(const std::string& properties) {
  const ParsedJson entity = parsed_json(R"({"vcardArray": ["vcard", [)" + properties + "]]}");
  return read_contact_card(entity.root());
}

using Lines = std::vector<std::string>;

TEST(ReadContactCard, JcardForms) {
  struct Case {
    const char* name;
    std::string properties;
    std::function<void(const ContactCard&)> check;
  };
  const Case cases[] = {
      {"fn, kind, org with units, title and role",
       R"(["fn", {}, "text", "Joe User"], ["kind", {}, "text", "Individual"],
          ["org", {}, "text", ["Example", "Research"]], ["title", {}, "text", "Scientist"],
          ["role", {}, "text", "Project Lead"])",
       [](const ContactCard& card) {
         EXPECT_EQ(card.name, "Joe User");
         EXPECT_EQ(card.kind, "individual");
         // The value is itself a list, a name and its unit; it makes one entry joined by ", ", not
         // two organisations.
         EXPECT_EQ(card.organisations, Lines{"Example, Research"});
         EXPECT_EQ(card.titles, Lines{"Scientist"});
         EXPECT_EQ(card.functions, Lines{"Project Lead"});
       }},
      {"n in its five parts, blanks left out",
       R"(["n", {}, "text", ["Petsinger", "Daniel", "", ["Dr."], ""]])",
       [](const ContactCard& card) {
         using Parts = std::vector<std::pair<std::string, std::string>>;
         // The parts go by position, so the empty third and fifth must leave no entry without
         // shifting the fourth. A part given as a list of one, `["Dr."]`, reads like a plain
         // string.
         EXPECT_EQ(card.name_parts, (Parts{{"family-name", "Petsinger"},
                                           {"given-name", "Daniel"},
                                           {"name-prefix", "Dr."}}));
       }},
      {"adr: street list, locality, region, code; country from cc over the component",
       R"(["adr", {"cc": "US"}, "text",
           ["", "Suite 100", ["AFNIC", "1, rue Stephenson"], "Wilmington", "DE", "19808", "United States"]])",
       [](const ContactCard& card) {
         // Asserted before the indexing below, which would be out of range on an empty list; a
         // failure leaves only this lambda, and the other cases still run.
         ASSERT_EQ(card.addresses.size(), 1u);
         // The nested street list gives a line for each item, and the comma in "1, rue Stephenson"
         // splits nothing. The empty first component leaves no blank line, and the country stays
         // out of the lines.
         EXPECT_EQ(card.addresses[0].lines,
                   (Lines{"Suite 100", "AFNIC", "1, rue Stephenson", "Wilmington", "DE", "19808"}));
         EXPECT_EQ(card.addresses[0].country, "US");
       }},
      {"adr: the country component when there is no cc",
       R"(["adr", {}, "text", ["", "", "", "", "QC", "", "Canada"]])",
       [](const ContactCard& card) {
         ASSERT_EQ(card.addresses.size(), 1u);
         EXPECT_EQ(card.addresses[0].lines, Lines{"QC"});
         EXPECT_EQ(card.addresses[0].country, "Canada");
       }},
      {"adr: a label with real and with escaped line breaks, over empty components",
       R"(["adr", {"label": "P.O. Box 232290\nCentreville\\nVA 20120\\NUnited States"}, "text",
           ["", "", "", "", "", "", ""]])",
       [](const ContactCard& card) {
         ASSERT_EQ(card.addresses.size(), 1u);
         // In this raw string `\n` is a JSON escape, which the parser turns into a real line
         // break, while `\\n` and `\\N` reach the reader as a backslash and a letter. All three
         // must split, giving four lines.
         EXPECT_EQ(card.addresses[0].lines,
                   (Lines{"P.O. Box 232290", "Centreville", "VA 20120", "United States"}));
         // "United States" is just the label's last line here: with no cc and an empty component,
         // no country is guessed from it.
         EXPECT_EQ(card.addresses[0].country, "");
       }},
      {"tel: voice, fax by a type list, tel: URIs stripped, text values kept",
       R"(["tel", {"type": ["work", "voice"]}, "uri", "tel:+1-555-555-1234;ext=102"],
          ["tel", {"type": ["work", "fax"]}, "uri", "TEL:+1-555-555-4321"],
          ["tel", {}, "text", "+33.139308300"], ["tel", {"type": "FAX"}, "text", "+33.1"])",
       [](const ContactCard& card) {
         // The scheme goes in either letter case but the ";ext=102" behind the number stays. A tel
         // without a type counts as a telephone.
         EXPECT_EQ(card.phones, (Lines{"+1-555-555-1234;ext=102", "+33.139308300"}));
         // The type may be a list or a single string in any letter case. Both lists are compared
         // whole, so a fax number showing up among the phones would fail too.
         EXPECT_EQ(card.faxes, (Lines{"+1-555-555-4321", "+33.1"}));
       }},
      {"email, contact-uri, url, lang; version skipped; others kept by a safe name",
       R"(["version", {}, "text", "4.0"], ["email", {}, "text", "joe@example.com"],
          ["contact-uri", {}, "uri", "https://example.com/contact"],
          ["url", {}, "uri", "https://www.afnic.fr"], ["lang", {"pref": "1"}, "language-tag", "fr"],
          ["NOTE", {}, "text", "Call\\, then write\\; or not"], ["x-evil\nkey: v", {}, "text", "x"])",
       [](const ContactCard& card) {
         EXPECT_EQ(card.emails, Lines{"joe@example.com"});
         EXPECT_EQ(card.contact_uris, Lines{"https://example.com/contact"});
         EXPECT_EQ(card.urls, Lines{"https://www.afnic.fr"});
         EXPECT_EQ(card.languages, Lines{"fr"});
         using Others = std::vector<std::pair<std::string, std::string>>;
         // The line break, the colon and the space in the second name each become "-", hence
         // "x-evil-key--v": a name from the server cannot start a line or pose as another key.
         // Comparing the whole list also shows that version left nothing behind.
         EXPECT_EQ(card.others,
                   (Others{{"note", "Call, then write; or not"}, {"x-evil-key--v", "x"}}));
       }},
      {"out of shape: short properties, numbers as names, objects as values",
       R"(["fn"], [7, {}, "text", "x"], ["fn", {}, "text", {"a": 1}], "email")",
       [](const ContactCard& card) {
         // Four faults in turn: too few items, a number as the name, an object as the value, and a
         // bare string where a property belongs. Neither "fn" may set the name, and the string
         // "email" must not count as an address.
         EXPECT_EQ(card.name, "");
         EXPECT_TRUE(card.emails.empty());
         EXPECT_TRUE(card.others.empty());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.check(jcard(c.properties));
  }
}

TEST(ReadContactCard, JsContactShowsTheSameAsJcard) {
  const ParsedJson entity = parsed_json(R"({"jscard": {
    "@type": "Card", "version": "1.0", "kind": "individual",
    "name": {"full": "Joe User", "components": [{"kind": "given", "value": "Joe"},
                                                {"kind": "surname", "value": "User"}]},
    "organizations": {"o1": {"name": "Example"}},
    "titles": {"t1": {"name": "Research Scientist"}, "t2": {"name": "Project Lead", "kind": "role"}},
    "emails": {"e1": {"address": "joe.user@example.com"}},
    "phones": {"p1": {"number": "tel:+1-555-555-1234", "features": {"voice": true}},
               "p2": {"number": "+1-555-555-4321", "features": {"fax": true}}},
    "addresses": {"a1": {"components": [{"kind": "number", "value": "4321"},
                                        {"kind": "name", "value": "Rue Somewhere"},
                                        {"kind": "locality", "value": "Quebec"},
                                        {"kind": "region", "value": "QC"},
                                        {"kind": "postcode", "value": "G1V 2M2"}],
                         "countryCode": "CA"}},
    "links": {"contact": {"uri": "https://example.com/contact", "kind": "contact"},
              "web": {"uri": "https://example.com/"}},
    "preferredLanguages": {"l1": {"language": "fr"}}
  }})");
  const ContactCard card = read_contact_card(entity.root());
  EXPECT_EQ(card.name, "Joe User");
  EXPECT_EQ(card.kind, "individual");
  using Parts = std::vector<std::pair<std::string, std::string>>;
  // The order is the document's, given name first, while the kinds "given" and "surname" come out
  // under the keys the jCard parts use.
  EXPECT_EQ(card.name_parts, (Parts{{"given-name", "Joe"}, {"family-name", "User"}}));
  EXPECT_EQ(card.organisations, Lines{"Example"});
  // Titles are divided by kind: "t1", which has none, is a title, and "t2", a "role", goes to the
  // functions.
  EXPECT_EQ(card.titles, Lines{"Research Scientist"});
  EXPECT_EQ(card.functions, Lines{"Project Lead"});
  EXPECT_EQ(card.emails, Lines{"joe.user@example.com"});
  EXPECT_EQ(card.phones, Lines{"+1-555-555-1234"});
  EXPECT_EQ(card.faxes, Lines{"+1-555-555-4321"});
  ASSERT_EQ(card.addresses.size(), 1u);
  // The number and name components share one street line, "4321" and "Rue Somewhere" joined by a
  // space; locality, region and postcode take a line each.
  EXPECT_EQ(card.addresses[0].lines, (Lines{"4321 Rue Somewhere", "Quebec", "QC", "G1V 2M2"}));
  EXPECT_EQ(card.addresses[0].country, "CA");
  EXPECT_EQ(card.contact_uris, Lines{"https://example.com/contact"});
  EXPECT_EQ(card.urls, Lines{"https://example.com/"});
  EXPECT_EQ(card.languages, Lines{"fr"});
}

// In `C:\temp\` neither backslash begins a known escape: `\t` keeps both its characters, and the
// last one, with nothing after it, stays.
TEST(UnescapeVcardText, EscapesUndoneOthersKept) {
  const std::pair<const char*, const char*> cases[] = {
      {R"(a\nb\Nc)", "a\nb\nc"},
      {R"(one\, two\; three\\four)", "one, two; three\\four"},
      {R"(C:\temp\)", "C:\\temp\\"},
      {"plain", "plain"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(unescape_vcard_text(in), out) << in;
}

}  // namespace
}  // namespace regscope
