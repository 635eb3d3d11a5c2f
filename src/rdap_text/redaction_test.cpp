/*
 * Checks where place_redactions puts its marks and how many it makes. The table test adds one
 * entry at a time to a copy of ANSWER, parses the dumped text and compares the places, written as
 * short labels by where, with the key and text of the first mark. The second test fills answers
 * with many entries or many contacts and looks only at the number of marks.
 */
#include "rdap_text/redaction.hpp"

#include <gtest/gtest.h>

#include "support/parsed_json.hpp"

namespace regscope {
namespace {

using Json = nlohmann::json;
using test_support::parsed_json;

// Two contacts as a registrar serves them after redaction: the
// registrant's name emptied, its e-mail and telephone removed, the
// technical contact's fax removed, no administrative contact at all.
const Json ANSWER = Json::parse(R"({
  "objectClassName": "domain", "ldhName": "example.com",
  "entities": [
    {"objectClassName": "entity", "roles": ["registrant"],
     "vcardArray": ["vcard", [["fn", {}, "text", ""],
                              ["adr", {}, "text", ["", "", "", "", "QC", "", "Canada"]],
                              ["contact-uri", {}, "uri", "https://example.com/contact"]]]},
    {"objectClassName": "entity", "handle": "T-1", "roles": ["technical"],
     "vcardArray": ["vcard", [["fn", {}, "text", "Tech"],
                              ["tel", {"type": ["work", "voice"]}, "uri", "tel:+1"]]]}
  ]
})");

// Objects are told apart by their position, so the mark and the answer must come from the same
// parse. Only the answer and its direct entities get a label; another owner gives "elsewhere",
// which no case expects.
std::string where(const RedactionMark& mark, JsonValue answer) {
  if (!mark.owner) return "nowhere";
  if (mark.owner.position() == answer.position()) return "answer/" + mark.field;
  size_t i = 0;
  for (const JsonValue entity : answer.find("entities")) {
    if (mark.owner.position() == entity.position()) {
      return "entity" + std::to_string(i) + "/" + mark.field;
    }
    ++i;
  }
  return "elsewhere";
}

// The marks of the answer as parsed from its text.
std::vector<RedactionMark> marks_of(const Json& answer) {
  // The parsed answer lives only as long as this call, so the tests use just the number of marks
  // returned and do not look at their owners.
  const ParsedJson parsed = parsed_json(answer.dump());
  return place_redactions(parsed.root());
}

TEST(PlaceRedactions, AtTheFieldOrNowhere) {
  struct Case {
    const char* name;
    std::string entry;
    // One label for each mark, in order, so the list also fixes how many marks the entry makes.
    std::vector<std::string> places;
    std::string key;
    std::string text;
  };
  // The slice of the address selects three nodes with the same owner, field and key, hence one
  // mark. No property has the type "fax", so that path stops at its filter and takes "fax" from
  // the literal. The administrative contact has a path that parses, so its name is not tried.
  // "$..handle" does not parse, and "Something" has no second word to look up. In the name with
  // controls, each run of other characters becomes one hyphen.
  const Case cases[] = {
      {"a removed member of the answer",
       R"({"name": {"description": "Registry Domain ID"}, "prePath": "$.handle",
           "method": "removal", "reason": {"description": "Server policy"}})",
       {"answer/handle"},
       "registry-domain-id",
       "(redacted: Server policy)"},
      {"an emptied vCard value",
       R"({"name": {"type": "Registrant Name"}, "method": "emptyValue",
           "postPath": "$.entities[?(@.roles[0]=='registrant')].vcardArray[1][?(@[0]=='fn')][3]"})",
       {"entity0/fn"},
       "registrant-name",
       "(redacted)"},
      {"a slice of the address: one mark",
       R"({"name": {"type": "Registrant Street"}, "method": "emptyValue",
           "postPath": "$.entities[?(@.roles[0]=='registrant')].vcardArray[1][?(@[0]=='adr')][3][:3]"})",
       {"entity0/adr"},
       "registrant-street",
       "(redacted)"},
      {"a removed property, by name, with a replacement",
       R"({"name": {"type": "Registrant Email"}, "method": "replacementValue",
           "prepath": "$.entities[?(@.roles[0]=='registrant')].vcardArray[1][?(@[0]=='email')]",
           "replacementPath": "$.entities[?(@.roles[0]=='registrant')].vcardArray[1][?(@[0]=='contact-uri')]",
           "reason": {"type": "Server policy"}})",
       {"entity0/email"},
       "registrant-email",
       "(redacted: Server policy; see contact-uri)"},
      {"a removed property, by its type parameter",
       R"({"name": {"description": "Technical Fax"},
           "prePath": "$.entities[?(@.roles[0]=='technical')].vcardArray[1][?(@[1].type=='fax')]"})",
       {"entity1/fax"},
       "technical-fax",
       "(redacted)"},
      {"a list value matched by one of its items",
       R"({"name": {"description": "Tech Phone"}, "method": "partialValue",
           "postPath": "$.entities[?(@.roles[0]=='technical')].vcardArray[1][?(@[1].type=='voice')][3]"})",
       {"entity1/tel"},
       "tech-phone",
       "(partly redacted)"},
      {"a whole contact removed points nowhere",
       R"({"name": {"description": "Administrative Contact"},
           "prePath": "$.entities[?(@.roles[0]=='administrative')]", "method": "removal",
           "reason": {"description": "Refer to the technical contact"}})",
       {"nowhere"},
       "administrative-contact",
       "(redacted: Refer to the technical contact)"},
      {"no path: placed by the registered name",
       R"({"name": {"type": "Tech Email"}, "reason": {"description": "Server policy"}})",
       {"entity1/email"},
       "tech-email",
       "(redacted: Server policy)"},
      {"no path, a role not in the answer",
       R"({"name": {"type": "Billing Email"}})",
       {"nowhere"},
       "billing-email",
       "(redacted)"},
      {"a path in another language: by name",
       R"({"name": {"type": "Registrant Phone"}, "pathLang": "xpath", "prePath": "//tel"})",
       {"entity0/tel"},
       "registrant-phone",
       "(redacted)"},
      {"a path outside the subset and no known name",
       R"({"name": {"description": "Something"}, "prePath": "$..handle"})",
       {"nowhere"},
       "something",
       "(redacted)"},
      {"a name with controls and no reason",
       R"({"name": {"description": "Evil\u001b[31m\nName: x"}})",
       {"nowhere"},
       "evil-31m-name-x",
       "(redacted)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json answer = ANSWER;
    answer["redacted"] = Json::array({Json::parse(c.entry)});
    // Kept in a variable because the marks and where both need this one parse.
    const ParsedJson parsed = parsed_json(answer.dump());
    const auto marks = place_redactions(parsed.root());
    std::vector<std::string> places;
    for (const auto& mark : marks) places.push_back(where(mark, parsed.root()));
    EXPECT_EQ(places, c.places);
    // Stops the test here when there is no mark, as the next lines read the first one.
    ASSERT_FALSE(marks.empty());
    EXPECT_EQ(marks[0].key, c.key);
    EXPECT_EQ(marks[0].text, c.text);
  }
}

TEST(PlaceRedactions, BoundedInNumber) {
  Json answer = ANSWER;
  answer["redacted"] = Json::array();
  // No entry has a path, and "something" is no role, so each entry read makes a mark that points
  // nowhere. Of these 178 entries the first 128 are read.
  for (size_t i = 0; i < MAX_REDACTIONS + 50; ++i) {
    answer["redacted"].push_back({{"name", {{"description", "Something " + std::to_string(i)}}}});
  }
  EXPECT_EQ(marks_of(answer).size(), MAX_REDACTIONS);

  // Entries that repeat make one mark; entries that name every one of
  // many contacts make no more than the bound.
  answer["redacted"] = Json::array();
  // The second contact's card has two properties, so "[4]" finds nothing and the place is that
  // contact with the field "vcardArray". Owner, field and key are the same all three times, which
  // leaves one mark.
  for (int i = 0; i < 3; ++i) {
    answer["redacted"].push_back(
        {{"name", {{"type", "Tech Email"}}}, {"prePath", "$.entities[1].vcardArray[1][4]"}});
  }
  EXPECT_EQ(marks_of(answer).size(), 1u);
  answer["entities"] = Json::array();
  // None of the 1024 contacts has an "email" member, so the path stops once in each of them, with
  // that contact as owner and "email" as field.
  for (size_t i = 0; i < MAX_REDACTION_MARKS; ++i) {
    answer["entities"].push_back({{"handle", std::to_string(i)}});
  }
  answer["redacted"] = Json::array();
  // The names differ so that the keys "n0", "n1" and "n2" do too; otherwise the check for repeats
  // would hold the number down and not the limit. The first entry already makes 1024 marks, and
  // the second one meets the limit.
  for (int i = 0; i < 3; ++i) {
    answer["redacted"].push_back(
        {{"name", {{"description", "N" + std::to_string(i)}}}, {"prePath", "$.entities[*].email"}});
  }
  EXPECT_EQ(marks_of(answer).size(), MAX_REDACTION_MARKS);
}

}  // namespace
}  // namespace regscope
