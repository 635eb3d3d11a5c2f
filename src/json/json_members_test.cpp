/*
 * Parses short JSON texts and checks what each reader makes of them, with most weight on input of
 * the wrong type or shape. Expected results for bad input are empty or absent values, never
 * exceptions.
 */
#include "json/json_members.hpp"

#include <gtest/gtest.h>

#include "support/parsed_json.hpp"

namespace regscope {
namespace {

using test_support::parsed_json;

TEST(JsonMembers, AMemberOfTheWrongTypeReadsAsAbsent) {
  const ParsedJson parsed =
      parsed_json(R"({"s": "text", "n": 7, "a": [1, "x", null, "y"], "o": {}})");
  const JsonValue answer = parsed.root();
  for (const char* text : {R"("s")", "[1]", "null", "3"}) {
    // Kept in a variable because the checks below read values from it in several statements.
    const ParsedJson not_an_object = parsed_json(text);
    EXPECT_FALSE(json_member(not_an_object.root(), "s")) << text;
    EXPECT_EQ(string_member(not_an_object.root(), "s"), "") << text;
    EXPECT_TRUE(array_member(not_an_object.root(), "a").empty()) << text;
  }
  EXPECT_FALSE(json_member(JsonValue(), "s"));
  EXPECT_EQ(string_member(answer, "s"), "text");
  EXPECT_EQ(json_string(answer, "n"), std::nullopt);
  EXPECT_EQ(string_member(answer, "missing"), "");
  EXPECT_TRUE(array_member(answer, "o").empty());
  EXPECT_TRUE(array_member(answer, "s").empty());
  EXPECT_EQ(strings_of(array_member(answer, "a")), (std::vector<std::string_view>{"x", "y"}));
  // The answer is an object holding a string, yet its members are not taken for items of an array.
  EXPECT_TRUE(strings_of(answer).empty());
}

TEST(JsonMembers, ARepeatedNameStandsForItsLastValue) {
  const ParsedJson parsed = parsed_json(R"({"b": 1, "a": "first", "c": [], "a": "last"})");
  EXPECT_EQ(string_member(parsed.root(), "a"), "last");
  std::vector<std::string> names;
  for (const auto& [name, value] : parsed.root().sorted_members()) {
    names.push_back(std::string(name) + "=" + test_support::as_nlohmann(value).dump());
  }
  // Members come sorted by name, though the document has "b" first, and the repeated "a" appears
  // once with its last value.
  EXPECT_EQ(names, (std::vector<std::string>{"a=\"last\"", "b=1", "c=[]"}));
}

// The bounds matter here: 9223372036854775807 still fits a signed integer and 18446744073709551615
// does not, yet both must read as unsigned. Negative, fractional, quoted and boolean values are
// refused, not converted.
TEST(JsonMembers, UnsignedValuesHoweverTheParserTypedThem) {
  const struct {
    const char* json;
    std::optional<uint64_t> value;
  } cases[] = {
      {"0", 0},
      {"9223372036854775807", INT64_MAX},
      {"18446744073709551615", UINT64_MAX},
      {"-1", std::nullopt},
      {"1.5", std::nullopt},
      {"\"7\"", std::nullopt},
      {"true", std::nullopt},
  };
  for (const auto& c : cases) {
    // The parsed temporary lives until the end of this statement, long enough for its value to be
    // read.
    EXPECT_EQ(unsigned_value(parsed_json(c.json).root()), c.value) << c.json;
    const ParsedJson member = parsed_json(std::string(R"({"n": )") + c.json + "}");
    EXPECT_EQ(unsigned_member(member.root(), "n"), c.value) << c.json;
  }
  EXPECT_EQ(unsigned_member(parsed_json("{}").root(), "n"), std::nullopt);
}

TEST(JsonMembers, TextOfScalarsAndLists) {
  const struct {
    const char* json;
    const char* text;
  } scalars[] = {
      {R"("a b")", "a b"}, {"42", "42"}, {"-7", "-7"},    {"8.0", "8.0"}, {"1e300", "1e+300"},
      {"false", "false"},  {"null", ""}, {"[\"a\"]", ""}, {"{}", ""},
  };
  for (const auto& c : scalars) {
    // Numbers are written anew, not copied from the source: "1e300" comes out as "1e+300", while
    // "8.0" keeps its fraction and so stays distinct from an integer.
    EXPECT_EQ(scalar_text(parsed_json(c.json).root()), c.text) << c.json;
  }
  // The blank, the number and the empty string are skipped together with their separators, so no
  // ", , " is left between "a" and "b".
  EXPECT_EQ(joined_strings(parsed_json(R"(["a", " ", 3, "b", ""])").root(), ", "), "a, b");
}

TEST(JsonMembers, WordsInAnyLetterCase) {
  EXPECT_TRUE(holds_word(parsed_json(R"("Registrar")").root(), "registrar"));
  EXPECT_TRUE(holds_word(parsed_json(R"([1, "Tech", "ABUSE"])").root(), "abuse"));
  // Words are compared whole, so a longer word that begins the same does not match.
  EXPECT_FALSE(holds_word(parsed_json(R"(["abusive"])").root(), "abuse"));
  // An object's member names are not words, even when the value is true.
  EXPECT_FALSE(holds_word(parsed_json(R"({"abuse": true})").root(), "abuse"));
  // The JSON escape gives a letter beyond ASCII, which sends this comparison through the Unicode
  // lowering.
  EXPECT_FALSE(holds_word(parsed_json(R"(["Ab\u00fcse"])").root(), "abuse"));
}

TEST(JsonMembers, JcardPropertiesOnlyInTheirShape) {
  const ParsedJson card = parsed_json(R"({"vcardArray": ["vcard", [["fn", {}, "text", "A"]]]})");
  // Asserted because the next line indexes into the list.
  ASSERT_TRUE(jcard_properties(card.root()));
  EXPECT_TRUE(is_jcard_property(jcard_properties(card.root())[0]));
  for (const char* shape : {R"({"vcardArray": ["vcard"]})", R"({"vcardArray": ["vcard", {}]})",
                            R"({"vcardArray": "vcard"})", R"({})", R"([])"}) {
    // In turn: no second item, an object in its place, a string for the whole card, no card at
    // all, and an entity that is an array.
    EXPECT_FALSE(jcard_properties(parsed_json(shape).root())) << shape;
  }
  for (const char* property :
       {R"(["fn", {}, "text"])", R"([1, {}, "text", "A"])", R"({"fn": "A"})"}) {
    // One item short, a number as the name, and an object instead of an array.
    EXPECT_FALSE(is_jcard_property(parsed_json(property).root())) << property;
  }
}

}  // namespace
}  // namespace regscope
