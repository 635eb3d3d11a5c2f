/*
 * Checks the bounded parser from three sides: texts at and past its depth and value limits, valid
 * texts whose result must equal what nlohmann's own parser builds, and broken texts that must come
 * back as an error value. Helpers generate nesting of a chosen depth, so the limit cases follow
 * the constant in the header. Assertions on success or failure come before the value or error is
 * read, since the two exclude each other.
 */
#include "json/bounded_json.hpp"

#include <gtest/gtest.h>

#include <string>

#include "fixture/shared_fixtures.hpp"

namespace regscope {
namespace {

using Json = nlohmann::json;

// A depth of 2 gives "[[]]": the innermost array is empty, so the depth equals the number of
// containers opened.
std::string nested_arrays(size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

// A depth of 2 gives {"a":{"a":1}}. The inner 1 is a value but opens nothing, so only the braces
// count towards the depth.
std::string nested_objects(size_t depth) {
  std::string text;
  for (size_t i = 0; i < depth; ++i) text += "{\"a\":";
  text += "1";
  text += std::string(depth, '}');
  return text;
}

TEST(ParseBoundedJson, NestingUpToTheLimitParsesAndOneLevelMoreIsRefused) {
  struct Case {
    const char* name;
    std::string (*make)(size_t);
  };
  for (const Case& c : {Case{"arrays", nested_arrays}, Case{"objects", nested_objects}}) {
    auto at_limit = parse_bounded_json(c.make(MAX_JSON_DEPTH));
    ASSERT_TRUE(at_limit.ok()) << c.name << ": " << at_limit.error().cause;
    EXPECT_EQ(at_limit.value(), Json::parse(c.make(MAX_JSON_DEPTH))) << c.name;

    // The builder refuses an opening once 64 containers are open, so the 64th is accepted and the
    // 65th ends the parse.
    auto past = parse_bounded_json(c.make(MAX_JSON_DEPTH + 1));
    ASSERT_FALSE(past.ok()) << c.name;
    // The 64 is written out here and in the flood test below; a change to MAX_JSON_DEPTH must be
    // carried into both.
    EXPECT_EQ(past.error(), (Error{"Invalid JSON", "nested deeper than 64 levels"})) << c.name;
  }
}

TEST(ParseBoundedJson, AnAnswerSizedFloodOfOpeningsStopsAtTheLimit) {
  // What the answer cap lets through: nlohmann's own parser would build
  // millions of levels (gigabytes) before finding the text unfinished.
  for (const std::string unit : {"[", "{\"a\":"}) {
    std::string flood;
    // 32 MiB holds 33,554,432 openings of "[" or 6,710,886 of the five-byte object opening.
    flood.reserve(size_t{32} << 20);
    while (flood.size() + unit.size() <= (size_t{32} << 20)) flood += unit;
    auto parsed = parse_bounded_json(flood);
    ASSERT_FALSE(parsed.ok()) << unit;
    // The text is also unfinished, so this cause, rather than "not JSON", shows that the parse
    // ended at the 65th opening and not at the end of the text.
    EXPECT_EQ(parsed.error().cause, "nested deeper than 64 levels") << unit;
  }
}

TEST(ParseBoundedJson, TheValueBudgetCountsEveryValueContainersIncluded) {
  // Only the value limit is lowered; the depth limit keeps its default, so it plays no part in
  // these cases.
  const JsonLimits five{.max_values = 5};
  struct Case {
    const char* text;
    bool ok;
  };
  // Member names are not values. In the third text the two objects, the array, null and true make
  // five; the fourth adds "x" as the sixth and is refused.
  const Case cases[] = {
      {R"([1,2,3,4])", true},                // the array and four numbers
      {R"([1,2,3,4,5])", false},             // six
      {R"({"a":{"b":[null,true]}})", true},  // five
      {R"({"a":{"b":[null,true,"x"]}})", false},
      {R"("one string")", true},
  };
  for (const auto& c : cases) {
    auto parsed = parse_bounded_json(c.text, five);
    ASSERT_EQ(parsed.ok(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(parsed.value(), Json::parse(c.text)) << c.text;
    } else {
      EXPECT_EQ(parsed.error().cause, "more than 5 values") << c.text;
    }
  }
}

TEST(ParseBoundedJson, BuildsTheSameDocumentAsTheLibrary) {
  // These cover empty containers, the ends of the 64-bit integer ranges, escapes with a surrogate
  // pair, and spacing. In the repeated-name text the last value wins at both levels: "dup" ends as
  // [2] outside and as 4 inside "x".
  const char* texts[] = {
      R"({})",
      R"([])",
      R"({"a":[],"b":{},"c":[[],{}]})",
      R"([0,-1,18446744073709551615,-9223372036854775808,1.5e300,-0.0,1E-5])",
      R"({"s":"\u00e9\ud83d\ude00\n\"","t":true,"f":false,"n":null})",
      R"({"dup":1,"dup":[2],"x":{"dup":3,"dup":4}})",
      R"(  [ 1 , { "k" : [ "v" ] } ]  )",
  };
  for (const char* text : texts) {
    auto parsed = parse_bounded_json(text);
    ASSERT_TRUE(parsed.ok()) << text << ": " << parsed.error().cause;
    EXPECT_EQ(parsed.value(), Json::parse(text)) << text;
  }
}

TEST(ParseBoundedJson, RealAnswersParseAsTheLibraryParsesThem) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  for (const char* file : {"rdap/arin-ip-192.198.0.0.json", "rdap/ripe-autnum-205697.json",
                           "rdap/rfc9083-xn--fo-5ja.example.json"}) {
    const auto text = test_support::read_shared_fixture(file);
    ASSERT_TRUE(text) << file;
    auto parsed = parse_bounded_json(*text);
    ASSERT_TRUE(parsed.ok()) << file;
    EXPECT_EQ(parsed.value(), Json::parse(*text)) << file;
  }
}

TEST(ParseBoundedJson, TextThatIsNotJsonIsAnErrorValue) {
  // Among these are cut-off texts, a trailing comma, a lone surrogate, a byte that is not UTF-8
  // and content after a finished document. For "[1] [2]" the builder already holds [1] when the
  // parser objects, and the failed parse discards it.
  const char* texts[] = {
      "",         " ",       "[",    "[1,]",           "{\"a\"}",
      "{\"a\":1", "[1] [2]", "nul",  "\"unterminated", "[\"\\ud800\"]",
      "\xff",     "{'a':1}", "[1]x",
  };
  for (const char* text : texts) {
    auto parsed = parse_bounded_json(text);
    ASSERT_FALSE(parsed.ok()) << text;
    EXPECT_EQ(parsed.error(), (Error{"Invalid JSON", "not JSON"})) << text;
  }
}

}  // namespace
}  // namespace regscope
