/*
 * Builds JSON documents from fixed WHOIS and RDAP answers and checks the text that a script would
 * read. A typical test constructs a document for a query, adds answers in the order they would
 * arrive, then parses text() and compares the fields with their sources, or looks at found()
 * directly. The order of adding matters: a source names its answer by index, and a field given by
 * an earlier answer is kept. Other tests hold the repository's schema against the code's constants
 * and error names, or against documents written out by hand that it has to reject.
 */
#include "fields/json_document.hpp"

#include <gtest/gtest.h>

#include "support/json_schema.hpp"
#include "text/output_safety.hpp"
#include "text/result.hpp"

namespace regscope {
namespace {

using nlohmann::json;

// The schema says which version of the document it describes, in its $id
// (installed, the file names itself) as in the "schema" member it requires:
// a document and its schema can be matched without fetching anything.
TEST(JsonDocument, TheSchemaNamesTheVersionItDescribes) {
  // The version stands in three places: the $id, the constant that the schema demands and the
  // document itself. Each is compared with JSON_SCHEMA_VERSION, so raising that without editing
  // the schema fails here.
  const json schema = json::parse(test_support::repository_schema());
  EXPECT_EQ(schema["$id"], "urn:regscope:json-schema:" + std::to_string(JSON_SCHEMA_VERSION));
  EXPECT_EQ(schema["properties"]["schema"]["const"], JSON_SCHEMA_VERSION);
  JsonDocument document("example.com", std::nullopt, "whois", ObjectKind::Domain);
  EXPECT_EQ(json::parse(document.text())["schema"], JSON_SCHEMA_VERSION);
}

TEST(JsonDocument, EveryControlIsAJsonEscape) {
  JsonDocument document("example.com", std::nullopt, "whois", ObjectKind::Domain);
  // ESC, BEL, CSI as a C1 control (U+009B), DEL, a lone CR.
  document.add_whois_answer("192.0.2.1:43", "registry",
                            "Registrar: Evil\x1b]0;owned\a \xc2\x9b"
                            "31m\x7f\rX\n");
  const std::string text = document.text();
  // check_output_safety gives nullopt when it finds nothing to object to; on failure the whole
  // text is printed.
  EXPECT_EQ(check_output_safety(text), std::nullopt) << text;
  // In a raw literal a backslash is an ordinary character, so this looks for the escapes spelled
  // out in the text, the \r and \n of the input among them.
  EXPECT_NE(text.find(R"(Evil\u001b]0;owned\u0007 \u009b31m\u007f\rX\n)"), std::string::npos)
      << text;
  // Still the same document.
  EXPECT_EQ(json::parse(text)["answers"][0]["text"],
            "Registrar: Evil\x1b]0;owned\a \xc2\x9b"
            "31m\x7f\rX\n");
}

// Reordering and line-breaking characters are JSON escapes too; joiners,
// which real scripts need, stay as they are.
TEST(JsonDocument, SpoofingCharactersAreJsonEscapes) {
  JsonDocument document("example.com", std::nullopt, "whois", ObjectKind::Domain);
  // Holds a right-to-left override, an isolate with its end and a line separator, then a
  // Devanagari cluster joined by U+200D, the one that must survive unescaped.
  const std::string raw =
      "descr: admin\u202egnp.exe \u2066x\u2069 \u2028 \u0915\u094d\u200d\u0937\n";
  document.add_whois_answer("192.0.2.1:43", "registry", raw);
  const std::string text = document.text();
  EXPECT_EQ(check_output_safety(text), std::nullopt) << text;
  EXPECT_NE(text.find(R"(admin\u202egnp.exe \u2066x\u2069 \u2028 )"), std::string::npos) << text;
  // Unlike the raw literal above, this one stands for the UTF-8 bytes of the joiner, so it matches
  // only if the joiner was not escaped.
  EXPECT_NE(text.find("\u200d"), std::string::npos) << text;
  // Parsing undoes the escapes, so a reader gets back exactly the bytes that were added.
  EXPECT_EQ(json::parse(text)["answers"][0]["text"], raw);
}

// The ASCII form is passed in both cases; the document leaves it out when it repeats the query, so
// its presence tells a script that the two forms differ.
TEST(JsonDocument, QueryAsciiOnlyWhenItDiffers) {
  const JsonDocument same("example.com", "example.com", "whois", ObjectKind::Domain);
  EXPECT_FALSE(json::parse(same.text()).contains("query_ascii"));
  const JsonDocument idn("bücher.de", "xn--bcher-kva.de", "whois", ObjectKind::Domain);
  EXPECT_EQ(json::parse(idn.text())["query_ascii"], "xn--bcher-kva.de");
}

// Both answers have an expiry date, 2030 from the registry and 2031 from the registrar. The first
// answer keeps the field, and the second adds what the first left out: here the organization and
// the abuse address.
TEST(JsonDocument, RegistryFirstThenWhatOnlyTheRegistrarGives) {
  JsonDocument document("example.com", std::nullopt, "whois", ObjectKind::Domain);
  document.add_whois_answer("192.0.2.1:43", "registry",
                            "Domain Name: EXAMPLE.COM\n"
                            "Registry Expiry Date: 2030-01-02T03:04:05Z\n"
                            "Registrar: Example Registrar\n");
  document.add_whois_answer("192.0.2.2:43", "referral",
                            "Domain Name: example.com\n"
                            "Registrar Registration Expiration Date: 2031-01-01T00:00:00Z\n"
                            "Registrant Organization: Example Inc.\n"
                            "Registrar Abuse Contact Email: abuse@registrar.example\n");
  const json doc = json::parse(document.text());
  EXPECT_EQ(doc["fields"]["expires"], "2030-01-02T03:04:05Z");
  // Answers count from 0 and lines from 1: the expiry date is on the second line of the first
  // answer.
  EXPECT_EQ(doc["field_sources"]["expires"], json::parse(R"({"answer": 0, "line": 2})"));
  EXPECT_EQ(doc["fields"]["registrant_organization"], "Example Inc.");
  EXPECT_EQ(doc["field_sources"]["registrant_organization"],
            json::parse(R"({"answer": 1, "line": 3})"));
  EXPECT_EQ(doc["fields"]["abuse_email"], "abuse@registrar.example");
  // A plain number where the first test uses JSON_SCHEMA_VERSION, so a new version fails here
  // until this line is changed too.
  EXPECT_EQ(doc["schema"], 1);
  EXPECT_EQ(doc["protocol"], "whois");
  EXPECT_EQ(doc["answers"][1]["role"], "referral");
  REGSCOPE_EXPECT_SCHEMA_VALID(std::vector<std::string>{document.text()});
}

// The answer is kept as the server wrote it while the fields are normalized: ldhName stays
// EXAMPLE.COM under "answers" and becomes example.com under "fields".
TEST(JsonDocument, RdapAnswerAsReceivedWithPointers) {
  JsonDocument document("example.com", std::nullopt, "rdap", ObjectKind::Domain);
  ASSERT_TRUE(document.add_rdap_body("https://rdap.example/domain/example.com", "registry",
                                     R"({"objectClassName": "domain", "ldhName": "EXAMPLE.COM",
          "events": [{"eventAction": "expiration", "eventDate": "2030-01-02T03:04:05Z"}],
          "status": ["client transfer prohibited", "active"],
          "nameservers": [{"objectClassName": "nameserver", "ldhName": "NS1.EXAMPLE.NET."}]})"));
  // A body that does not parse is refused and leaves no answer behind, so the count below is still
  // 1.
  EXPECT_FALSE(document.add_rdap_body("https://rdap.example/x", "registrar", "not json"));
  const json doc = json::parse(document.text());
  EXPECT_EQ(doc["answers"].size(), 1u);
  EXPECT_EQ(doc["answers"][0]["rdap"]["ldhName"], "EXAMPLE.COM");
  EXPECT_EQ(doc["fields"]["name"], "example.com");
  EXPECT_EQ(doc["fields"]["expires"], "2030-01-02T03:04:05Z");
  EXPECT_EQ(doc["field_sources"]["expires"]["pointer"], "/events/0/eventDate");
  // Statuses come out in their EPP spelling: the spaced words become clientTransferProhibited, and
  // "active" becomes "ok".
  EXPECT_EQ(doc["fields"]["status"], json::parse(R"(["clientTransferProhibited", "ok"])"));
  // The host name loses its capitals and its final dot.
  EXPECT_EQ(doc["fields"]["nameservers"], json::parse(R"(["ns1.example.net"])"));
  REGSCOPE_EXPECT_SCHEMA_VALID(std::vector<std::string>{document.text()});
}

TEST(JsonDocument, FoundWhenAnAnswerHoldsTheObject) {
  // One WHOIS answer, and whether the document should count the object as found.
  struct Case {
    const char* answer;
    bool found;
  };
  // The first six say no in different ways, among them a status line and a phrase joined by
  // underscores. The last three hold fields of the object and count as found, even where "not
  // found" occurs in the terms.
  const Case cases[] = {
      {"No match for \"EXAMPLE.COM\".\n>>> Last update of whois database <<<\n", false},
      {"Domain: example.de\nStatus: free\n", false},
      {"%ERROR:101: no entries found\n", false},
      {"% This query returned 0 objects.\n", false},
      {"The domain example.xx is not registered.\n", false},
      {"Object_Not_Found\n", false},
      // The same words in the terms of an answer that holds the object.
      {"Domain Name: EXAMPLE.COM\nCreation Date: 2001-02-03\n"
       "% Queries for names that are not registered return NOT FOUND.\n",
       true},
      {"Domain Name: EXAMPLE.COM\nStatus: active\n", true},
      {"route: 192.0.2.0/24\norigin: AS64496\n", true},
  };
  for (const auto& c : cases) {
    // A new document for each case: answers add up within one, so an earlier case could decide
    // "found" for the next.
    JsonDocument document("example.com", std::nullopt, "whois", ObjectKind::Domain);
    document.add_whois_answer("192.0.2.1:43", "registry", c.answer);
    const json doc = json::parse(document.text());
    EXPECT_EQ(doc["found"], c.found) << c.answer;
    if (!c.found) {
      // No fields may be left either, although "Domain: example.de" and "Status: free" have the
      // shape of fields.
      EXPECT_EQ(doc["fields"], json::object()) << c.answer;
    }
  }
}

// A hostile answer of many distinct values makes a list of MAX_LIST_ITEMS,
// each once, with a source each.
TEST(JsonDocument, ListsHoldEachValueOnceAndNoMoreThanTheirBound) {
  std::string answer = "Domain Name: EXAMPLE.COM\n";
  // 3000 lines with 2000 distinct names: from i = 2000 on they start again at ns0, so the answer
  // has repeats as well as more names than the list may take.
  for (int i = 0; i < 3000; ++i) {
    answer += "Name Server: ns" + std::to_string(i % 2000) + ".example.net\n";
  }
  JsonDocument document("example.com", std::nullopt, "whois", ObjectKind::Domain);
  document.add_whois_answer("192.0.2.1:43", "registry", answer);
  const json doc = json::parse(document.text());
  ASSERT_EQ(doc["fields"]["nameservers"].size(), MAX_LIST_ITEMS);
  EXPECT_EQ(doc["field_sources"]["nameservers"].size(), MAX_LIST_ITEMS);
  EXPECT_EQ(doc["fields"]["nameservers"][999], "ns999.example.net");
  EXPECT_EQ(doc["field_sources"]["nameservers"][999]["line"], 1001);

  std::string rdap = R"({"objectClassName": "domain", "status": [)";
  // The comma goes before each value but the first, which keeps the array valid JSON. The 3000
  // values hold 1500 distinct ones, which must still be enough to fill the list.
  for (int i = 0; i < 3000; ++i) rdap += (i ? ",\"" : "\"") + std::to_string(i % 1500) + "\"";
  JsonDocument statuses("example.com", std::nullopt, "rdap", ObjectKind::Domain);
  ASSERT_TRUE(statuses.add_rdap_body("https://rdap.example/x", "registry", rdap + "]}"));
  EXPECT_EQ(statuses.found().fields["status"].size(), MAX_LIST_ITEMS);
}

// Some servers leave the class out: the answer is read as the class asked
// for, as the text reads it; an error answer gives nothing.
TEST(JsonDocument, RdapAnswerWithoutItsClassIsReadAsTheClassAskedFor) {
  const std::string answer = R"({"ldhName": "example.com",
      "events": [{"eventAction": "registration", "eventDate": "2001-02-03T04:05:06Z"}]})";
  JsonDocument document("example.com", std::nullopt, "rdap", ObjectKind::Domain);
  // The last argument is the class asked for; as the body has no objectClassName, it decides that
  // the body is read as a domain.
  ASSERT_TRUE(document.add_rdap_body("https://rdap.example/x", "registry", answer, "domain"));
  EXPECT_EQ(document.found().fields["created"], "2001-02-03T04:05:06Z");
  EXPECT_EQ(document.found().fields["name"], "example.com");

  JsonDocument error("example.com", std::nullopt, "rdap", ObjectKind::Domain);
  // The body is valid JSON and so is accepted as an answer, but its errorCode, with no class
  // given, keeps the ldhName from becoming a field.
  ASSERT_TRUE(error.add_rdap_body("https://rdap.example/x", "registry",
                                  R"({"errorCode": 404, "ldhName": "example.com"})", "domain"));
  EXPECT_EQ(error.found().fields, json::object());
}

// The contact cards are read as the text reads them, jCard or JSContact,
// and every value's pointer leads to what it was read from.
TEST(JsonDocument, RdapContactsInJcardAndJsContact) {
  // The registrant has a JSContact card with both a name and an organization, the registrar has a
  // jCard, and the abuse contact sits inside the registrar with a JSContact card of its own. The
  // slash in the key "o/1" makes one of the pointers need escaping.
  const std::string answer = R"({"objectClassName": "domain", "ldhName": "example.com",
    "entities": [
      {"roles": ["registrant"], "jscard": {"@type": "Card", "kind": "org",
        "name": {"full": "Domain Administrator"},
        "organizations": {"o/1": {"name": "Example Holdings Ltd"}},
        "addresses": {"a1": {"components": [{"kind": "locality", "value": "Basel"},
                                            {"kind": "country", "value": "Switzerland"}],
                             "countryCode": "CH"}}}},
      {"roles": ["registrar"], "vcardArray": ["vcard", [["version", {}, "text", "4.0"],
        ["fn", {}, "text", "Example Registrar, Inc."]]],
       "entities": [{"roles": ["abuse"], "jscard": {"@type": "Card",
         "emails": {"e1": {"address": "abuse@registrar.example"}},
         "phones": {"p1": {"number": "tel:+1.5555550100"},
                    "f1": {"number": "+1.5555550199", "features": {"fax": true}}}}}]}]})";
  JsonDocument document("example.com", std::nullopt, "rdap", ObjectKind::Domain);
  ASSERT_TRUE(document.add_rdap_body("https://rdap.example/x", "registry", answer));
  const json& fields = document.found().fields;
  // The organization is preferred to the card's name, "Domain Administrator".
  EXPECT_EQ(fields["registrant_organization"], "Example Holdings Ltd");
  // The two-letter countryCode is taken, not the component that says "Switzerland".
  EXPECT_EQ(fields["registrant_country"], "CH");
  EXPECT_EQ(fields["registrar"], "Example Registrar, Inc.");
  EXPECT_EQ(fields["abuse_email"], "abuse@registrar.example");
  // This is the number of p1 without its "tel:" prefix; f1, marked as a fax, is passed over.
  EXPECT_EQ(fields["abuse_phone"], "+1.5555550100");
  const json& sources = document.found().sources;
  // A JSON pointer writes a slash inside a key as ~1, so the key "o/1" becomes o~11.
  EXPECT_EQ(sources["registrant_organization"]["pointer"],
            "/entities/0/jscard/organizations/o~11/name");
  // Element 1 of vcardArray is the list of properties, element 1 of that is "fn", after "version",
  // and element 3 of a property is its value.
  EXPECT_EQ(sources["registrar"]["pointer"], "/entities/1/vcardArray/1/1/3");
  const json parsed = json::parse(answer);
  for (const char* field : {"registrant_organization", "registrant_country", "registrar",
                            "abuse_email", "abuse_phone"}) {
    // The pointer is resolved against the body as sent; at() throws if it leads nowhere, which
    // fails the test.
    const json& there = parsed.at(json::json_pointer(sources[field]["pointer"].get<std::string>()));
    // Contained rather than equal, because a field may be a cleaned form of its source:
    // "+1.5555550100" is found inside "tel:+1.5555550100".
    EXPECT_NE(there.get<std::string>().find(fields[field].get<std::string>()), std::string::npos)
        << field;
  }
}

// A failed lookup is a document too: what was asked and why it failed,
// the answers given before the failure dropped.
TEST(JsonDocument, AFailedLookupSaysWhyInPlaceOfAnswers) {
  JsonDocument document("bücher.de", "xn--bcher-kva.de", "", ObjectKind::Domain);
  // Added before the error is set; afterwards the text must show neither this answer nor a field
  // read from it.
  document.add_whois_answer("192.0.2.1:43", "registry", "Domain: xn--bcher-kva.de\n");
  document.set_error("refused", "Cannot connect to WHOIS server: 192.0.2.1:43\x1b[2J");
  const std::string text = document.text();
  // The whole text is compared, so the order of the members, the indentation and the final newline
  // are fixed as well. The ü stays as UTF-8 while the ESC in the message is escaped, and there is
  // no "protocol" member.
  EXPECT_EQ(text, R"({
  "schema": 1,
  "query": "bücher.de",
  "query_ascii": "xn--bcher-kva.de",
  "error": {
    "kind": "refused",
    "message": "Cannot connect to WHOIS server: 192.0.2.1:43\u001b[2J"
  },
  "answers": [],
  "fields": {},
  "field_sources": {}
}
)");
  EXPECT_EQ(check_output_safety(text), std::nullopt);
  REGSCOPE_EXPECT_SCHEMA_VALID(std::vector<std::string>{text});
}

// What a script may rely on: a failed lookup's document has no answers and
// no protocol, any other names its protocol; a kind is one of the names.
TEST(JsonDocument, TheSchemaTellsAFailedLookupFromAnAnsweredOne) {
  const std::string tail = R"("fields": {}, "field_sources": {}})";
  const std::string error = R"("error": {"kind": "refused", "message": "m"}, )";
  // Each document breaks a different rule: an error with a protocol, an error with an answer, an
  // error of an unlisted kind, and neither an error nor a protocol.
  for (
      const std::string& invalid : {
          R"({"schema": 1, "query": "q", )" + error + R"("protocol": "whois", "answers": [], )" +
              tail,
          R"({"schema": 1, "query": "q", )" + error +
              R"("answers": [{"server": "s:43", "role": "registry", "text": "t"}], )" + tail,
          R"({"schema": 1, "query": "q", "error": {"kind": "gone", "message": "m"}, "answers": [], )" +
              tail,
          R"({"schema": 1, "query": "q", "answers": [], )" + tail,
      }) {
    bool skipped = false;
    // The result is nullopt when the schema has no complaint. If the check cannot run it sets
    // `skipped`, which has to be looked at first, or the result would be taken for a verdict.
    const auto violations = test_support::schema_violations({invalid}, skipped);
    // GTEST_SKIP returns from the test, so the remaining documents are not tried either.
    if (skipped) GTEST_SKIP() << "python3-jsonschema is not installed";
    EXPECT_NE(violations, std::nullopt) << invalid;
  }
}

// The schema lists the kinds a program may branch on: each kind's name,
// and no other.
TEST(JsonDocument, TheSchemaNamesEveryKindOfError) {
  const json schema = json::parse(test_support::repository_schema());
  std::vector<std::string> names;
  for (const auto& [kind, name] : ERROR_KIND_NAMES) names.emplace_back(name);
  // JSON arrays compare element by element, so the schema has to list the names in the order of
  // ERROR_KIND_NAMES, not merely the same names.
  EXPECT_EQ(schema["$defs"]["error"]["properties"]["kind"]["enum"], json(names));
}

// A WHOIS answer asked for the dates that RDAP lacks lends those alone.
TEST(JsonDocument, WhoisDatesFillOnlyTheDatesRdapLacks) {
  const std::string record = R"({"objectClassName": "domain", "ldhName": "example.ch",
      "events": [{"eventAction": "registration", "eventDate": "2001-02-03T04:05:06Z"}]})";
  // Offers three dates and a registrar. RDAP has the creation date already, so 1999-01-01 must
  // lose, and the registrar must not come through although RDAP gives none.
  const std::string whois =
      "Domain Name: example.ch\nCreation Date: 1999-01-01\nUpdated Date: 2024-05-06\n"
      "Registry Expiry Date: 2031-02-03\nRegistrar: Example Registrar AG\n";
  JsonDocument document("example.ch", std::nullopt, "rdap", ObjectKind::Domain);
  ASSERT_TRUE(document.add_rdap_body("https://rdap.example/x", "registry", record));
  // Has to follow the RDAP body: the dates already there decide which are lacking, and this
  // becomes answer 1.
  document.add_whois_dates("192.0.2.1:43", "registry", whois);
  const json doc = json::parse(document.text());
  // The complete object is compared, so a registrar lent by mistake would fail here.
  EXPECT_EQ(doc["fields"], json::parse(R"({"created": "2001-02-03T04:05:06Z", "name": "example.ch",
                                           "updated": "2024-05-06", "expires": "2031-02-03"})"));
  EXPECT_EQ(doc["field_sources"]["expires"], json::parse(R"({"answer": 1, "line": 4})"));
  // The WHOIS text is kept whole, with the lines that gave no field.
  EXPECT_EQ(doc["answers"][1]["text"], whois);
}

}  // namespace
}  // namespace regscope
