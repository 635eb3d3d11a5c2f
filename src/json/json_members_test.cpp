/*
 * Exercises the tolerant JSON readers mainly with values of the wrong type or shape, where each
 * must answer as if the member were absent. Inputs are small literals, parsed in place or built
 * directly, and the expected results show where a reader draws its line.
 */
#include "json/json_members.hpp"

#include <gtest/gtest.h>

namespace regscope {
namespace {

using Json = nlohmann::json;

TEST(JsonMembers, AMemberOfTheWrongTypeReadsAsAbsent) {
  const Json answer = Json::parse(R"({"s": "text", "n": 7, "a": [1, "x", null, "y"], "o": {}})");
  // A string, an array, null and a number: none has members, so lookups by key must come back
  // empty.
  for (const Json& not_an_object : {Json("s"), Json::array({1}), Json(nullptr), Json(3)}) {
    EXPECT_EQ(json_member(not_an_object, "s"), nullptr);
    EXPECT_EQ(string_member(not_an_object, "s"), "");
    EXPECT_TRUE(array_member(not_an_object, "a").empty());
  }
  EXPECT_EQ(string_member(answer, "s"), "text");
  EXPECT_EQ(json_string(answer, "n"), nullptr);
  EXPECT_EQ(string_member(answer, "missing"), "");
  EXPECT_TRUE(array_member(answer, "o").empty());
  EXPECT_TRUE(array_member(answer, "s").empty());
  // The views point into `answer`, which lives to the end of the test. The 1 and the null are
  // skipped and the order is kept.
  EXPECT_EQ(strings_of(array_member(answer, "a")), (std::vector<std::string_view>{"x", "y"}));
  // An object is not searched for strings, although its member "s" holds one.
  EXPECT_TRUE(strings_of(answer).empty());
}

TEST(JsonMembers, UnsignedValuesHoweverTheParserTypedThem) {
  // The parser types the first two as unsigned and -1 as signed, which the sign test turns away.
  // 1.5 is not rounded, and neither "7" in quotes nor true is converted.
  const struct {
    const char* json;
    std::optional<uint64_t> value;
  } cases[] = {
      {"0", 0},
      {"18446744073709551615", UINT64_MAX},
      {"-1", std::nullopt},
      {"1.5", std::nullopt},
      {"\"7\"", std::nullopt},
      {"true", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(unsigned_value(Json::parse(c.json)), c.value) << c.json;
    // The braces build the object {"n": value}: nlohmann takes a list of pairs that begin with a
    // string as an object. The member reader must agree with the plain one.
    EXPECT_EQ(unsigned_member(Json{{"n", Json::parse(c.json)}}, "n"), c.value) << c.json;
  }
  EXPECT_EQ(unsigned_member(Json::object(), "n"), std::nullopt);
}

TEST(JsonMembers, TextOfScalarsAndLists) {
  EXPECT_EQ(scalar_text(Json("a b")), "a b");
  EXPECT_EQ(scalar_text(Json(42)), "42");
  EXPECT_EQ(scalar_text(Json(false)), "false");
  EXPECT_EQ(scalar_text(Json(nullptr)), "");
  // An array gives no text even when its single item is a string.
  EXPECT_EQ(scalar_text(Json::array({"a"})), "");
  // The blank string, the number and the empty string leave no stray separators behind.
  EXPECT_EQ(joined_strings(Json::parse(R"(["a", " ", 3, "b", ""])"), ", "), "a, b");
}

TEST(JsonMembers, WordsInAnyLetterCase) {
  EXPECT_TRUE(holds_word(Json("Registrar"), "registrar"));
  EXPECT_TRUE(holds_word(Json::parse(R"([1, "Tech", "ABUSE"])"), "abuse"));
  // Whole strings are compared, so "abusive" does not hold "abuse".
  EXPECT_FALSE(holds_word(Json::parse(R"(["abusive"])"), "abuse"));
  // Member names of an object are not looked at.
  EXPECT_FALSE(holds_word(Json::parse(R"({"abuse": true})"), "abuse"));
}

TEST(JsonMembers, JcardPropertiesOnlyInTheirShape) {
  const Json card = Json::parse(R"({"vcardArray": ["vcard", [["fn", {}, "text", "A"]]]})");
  // Asserted rather than expected, because the next line dereferences the pointer.
  ASSERT_NE(jcard_properties(card), nullptr);
  EXPECT_TRUE(is_jcard_property((*jcard_properties(card))[0]));
  // In turn: no property list, an object in its place, a string for the whole card, no card, and
  // an entity that is not an object.
  for (const char* shape : {R"({"vcardArray": ["vcard"]})", R"({"vcardArray": ["vcard", {}]})",
                            R"({"vcardArray": "vcard"})", R"({})", R"([])"}) {
    EXPECT_EQ(jcard_properties(Json::parse(shape)), nullptr) << shape;
  }
  // In turn: no value after the type, a name that is not a string, and an object instead of an
  // array.
  for (const char* property :
       {R"(["fn", {}, "text"])", R"([1, {}, "text", "A"])", R"({"fn": "A"})"}) {
    EXPECT_FALSE(is_jcard_property(Json::parse(property))) << property;
  }
}

}  // namespace
}  // namespace regscope
