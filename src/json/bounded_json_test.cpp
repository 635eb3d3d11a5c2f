/*
 * Tests parse_bounded_json against its limits and against nlohmann's parser. Accepted texts are
 * read by both and compared through as_nlohmann, so no expected trees are written by hand. Refused
 * texts are checked for the exact cause, which tells whether the depth, the number of values or
 * the syntax was at fault. Several texts are sized so that one particular check refuses them, so
 * changing a limit or the order of the checks means working their sizes out again.
 */
#include "json/bounded_json.hpp"

#include <gtest/gtest.h>

#include <string>

#include "fixture/shared_fixtures.hpp"
#include "support/parsed_json.hpp"

namespace regscope {
namespace {

using Json = nlohmann::json;
using test_support::as_nlohmann;

// The innermost array is empty, so the text holds exactly `depth` values and no scalar.
std::string nested_arrays(size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

// A name needs a value, so the innermost object holds a number: depth 2 gives {"a":{"a":1}}.
std::string nested_objects(size_t depth) {
  std::string text;
  for (size_t i = 0; i < depth; ++i) text += "{\"a\":";
  text += "1";
  text += std::string(depth, '}');
  return text;
}

// Comparing whole errors also pins the title and the kind, not just the cause.
Error invalid(const char* cause) {
  return Error{"Invalid JSON", cause, ErrorKind::InvalidAnswer};
}

// The parser is given one level of room beyond the limit, so a text that is too deep may be
// stopped by the parser itself or by the later check of the tape. The lengths past the limit are
// there to cover both, and the cause must read the same.
TEST(ParseBoundedJson, NestingUpToTheLimitParsesAndOneLevelMoreIsRefused) {
  struct Case {
    const char* name;
    std::string (*make)(size_t);
  };
  for (const Case& c : {Case{"arrays", nested_arrays}, Case{"objects", nested_objects}}) {
    auto at_limit = parse_bounded_json(c.make(MAX_JSON_DEPTH));
    ASSERT_TRUE(at_limit.ok()) << c.name << ": " << at_limit.error().cause;
    EXPECT_EQ(as_nlohmann(at_limit.value().root()), Json::parse(c.make(MAX_JSON_DEPTH))) << c.name;

    for (const size_t past_limit : {MAX_JSON_DEPTH + 1, MAX_JSON_DEPTH + 2, MAX_JSON_DEPTH + 100}) {
      auto past = parse_bounded_json(c.make(past_limit));
      ASSERT_FALSE(past.ok()) << c.name << " " << past_limit;
      EXPECT_EQ(past.error(), invalid("nested deeper than 64 levels")) << c.name << past_limit;
    }
  }
}

TEST(ParseBoundedJson, AFloodOfOpeningsIsRefusedBeforeALevelIsBuilt) {
  for (const std::string unit : {"[", "{\"a\":"}) {
    // As much as an answer may hold: more places of the first stage than
    // five for each value allowed, found before the tape is written.
    std::string flood;
    // 32 MiB allow 33,554,432 / 16 = 2,097,152 values. A flood of "[" has one place per byte, and
    // a fifth of them, 6,710,886, is well over that.
    flood.reserve(size_t{32} << 20);
    while (flood.size() + unit.size() <= (size_t{32} << 20)) flood += unit;
    auto parsed = parse_bounded_json(flood);
    ASSERT_FALSE(parsed.ok()) << unit;
    EXPECT_EQ(parsed.error().cause,
              "more than " + std::to_string(flood.size() / JSON_BYTES_PER_VALUE) + " values")
        << unit;
    // Fewer: unclosed, no JSON; closed, too deep.
    flood.resize(size_t{1} << 20);
    // At 1 MiB the fixed 500,000 values apply. Even "[" gives only 1,048,576 / 5 = 209,715, so the
    // text gets past the first stage.
    parsed = parse_bounded_json(flood);
    ASSERT_FALSE(parsed.ok()) << unit;
    EXPECT_EQ(parsed.error().cause, "not JSON") << unit;
    const size_t levels = flood.size() / unit.size();
    // Drops a unit cut in half by the resize: 1,048,576 bytes hold 209,715 whole object openings
    // and one byte over.
    flood.resize(levels * unit.size());
    flood += unit == "[" ? "" : "1";
    flood += std::string(levels, unit == "[" ? ']' : '}');
    parsed = parse_bounded_json(flood);
    ASSERT_FALSE(parsed.ok()) << unit;
    EXPECT_EQ(parsed.error().cause, "nested deeper than 64 levels") << unit;
  }
}

TEST(ParseBoundedJson, TheValueBudgetCountsEveryValueContainersIncluded) {
  // These texts are so short that one value per 16 bytes allows fewer than five, so max_values
  // decides. The check after the first stage is too coarse to refuse them: [1,2,3,4,5] has 11
  // places, and 11 / 5 is 2. The count on the tape does it.
  const JsonLimits five{.max_values = 5};
  struct Case {
    const char* text;
    bool ok;
  };
  const Case cases[] = {
      {R"([1,2,3,4])", true},                // the array and four numbers
      {R"([1,2,3,4,5])", false},             // six
      {R"({"a":{"b":[null,true]}})", true},  // five: names are no values
      {R"({"a":{"b":[null,true,"x"]}})", false},
      {R"([[],{},[{}]])", true},
      {R"([[],{},[{}],0])", false},
      {R"("one string")", true},
  };
  for (const auto& c : cases) {
    auto parsed = parse_bounded_json(c.text, five);
    ASSERT_EQ(parsed.ok(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(as_nlohmann(parsed.value().root()), Json::parse(c.text)) << c.text;
    } else {
      EXPECT_EQ(parsed.error(), invalid("more than 5 values")) << c.text;
    }
  }
}

TEST(ParseBoundedJson, TheValueBudgetGrowsWithTheText) {
  // Five values, or one for every four bytes: nine values pass in 36
  // bytes, not in 17.
  const JsonLimits limits{.max_values = 5, .bytes_per_value = 4};
  const std::string values = "[1,2,3,4,5,6,7,8]";
  EXPECT_EQ(parse_bounded_json(values, limits).error(), invalid("more than 5 values"));
  // White space counts as text: 17 + 19 bytes make 36, and 36 / 4 allows the nine values.
  EXPECT_TRUE(parse_bounded_json(values + std::string(19, ' '), limits).ok());

  // A real answer of 30,000 name servers (14 MB, 570,000 values) is read;
  // as many bytes of nothing but small values are not.
  std::string servers = R"({"objectClassName":"domain","nameservers":[)";
  // Each server holds 19 values, containers included, so the list goes past the fixed 500,000 and
  // passes only because the budget grows with the text.
  for (int i = 0; i < 30'000; ++i) {
    if (i > 0) servers += ',';
    servers += R"({"objectClassName":"nameserver","handle":"NS)" + std::to_string(i) +
               R"(-EXAMPLE-REGISTRY","ldhName":"ns.example.net","ipAddresses":{"v4":["192.0.2.1"],)"
               R"("v6":["2001:db8::53"]},"status":["associated"],"events":[{"eventAction":)"
               R"("last changed","eventDate":"2024-06-01T12:00:00.123456Z"}],"links":[{"rel":)"
               R"("self","href":"https://rdap.registry-operator.example/rdap/nameserver/ns.)"
               R"(anycast-dns-cluster.example-hosting-provider.net"}]})";
  }
  servers += "]}";
  EXPECT_TRUE(parse_bounded_json(servers).ok());
  // Refused after the first stage (five places a value) or on the tape.
  for (const std::string unit : {",0", R"(,"abc")"}) {
    // The two units spend 2 and 6 bytes on a value, both under the 16 that the budget asks for.
    std::string small_values = "[0";
    while (small_values.size() < servers.size()) small_values += unit;
    small_values += "]";
    auto refused = parse_bounded_json(small_values);
    ASSERT_FALSE(refused.ok()) << unit;
    EXPECT_EQ(refused.error().cause,
              "more than " + std::to_string(small_values.size() / JSON_BYTES_PER_VALUE) + " values")
        << unit;
  }
}

TEST(ParseBoundedJson, ReadsTheSameDocumentAsTheLibrary) {
  // Takes in the largest unsigned and smallest signed 64-bit integers, a number too small for a
  // double, a surrogate pair, an escaped NUL inside a string, repeated names and white space
  // around the document.
  const char* texts[] = {
      R"({})",
      R"([])",
      R"({"a":[],"b":{},"c":[[],{}]})",
      R"([0,-1,-0,18446744073709551615,-9223372036854775808,1.5e300,-0.0,1E-5,1e-400])",
      R"({"s":"\u00e9\ud83d\ude00\n\"\u0000","t":true,"f":false,"n":null})",
      R"({"dup":1,"dup":[2],"x":{"dup":3,"dup":4}})",
      R"(  [ 1 , { "k" : [ "v" ] } ]  )",
      "\t[1]\r\n",
  };
  for (const char* text : texts) {
    auto parsed = parse_bounded_json(text);
    ASSERT_TRUE(parsed.ok()) << text << ": " << parsed.error().cause;
    EXPECT_EQ(as_nlohmann(parsed.value().root()), Json::parse(text)) << text;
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
    EXPECT_EQ(as_nlohmann(parsed.value().root()), Json::parse(*text)) << file;
  }
}

TEST(ParseBoundedJson, AByteOrderMarkBeforeTheTextIsSkipped) {
  // The expected value is parsed from the same text without the mark.
  auto parsed = parse_bounded_json("\xef\xbb\xbf{\"a\":1}");
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(as_nlohmann(parsed.value().root()), Json::parse(R"({"a":1})"));
}

TEST(ParseBoundedJson, TextThatIsNotJsonIsAnErrorValue) {
  // Covers broken syntax, a lone surrogate, a raw control character, bytes that are not UTF-8 and
  // a number too large for a double. The text with a NUL byte passes its length, 9, because a
  // string built from the bare literal would end at the NUL.
  const std::string texts[] = {
      "",
      " ",
      "[",
      "[1,]",
      "{\"a\"}",
      "{\"a\":1",
      "[1] [2]",
      "nul",
      "\"unterminated",
      "[\"\\ud800\"]",
      "\xff",
      "{'a':1}",
      "[1]x",
      "[\"\x01\"]",
      "[\"\xc0\xaf\"]",
      "[01]",
      "[1e400]",
      "[NaN]",
      "\xef\xbb\xbf",
      // Text after the document, even after a NUL byte.
      std::string("{\"a\":1}\0{", 9),
      // Integers outside 64 bits: a number no reader could take as written.
      "[18446744073709551616]",
      "[-9223372036854775809]",
  };
  for (const std::string& text : texts) {
    auto parsed = parse_bounded_json(text);
    ASSERT_FALSE(parsed.ok()) << text;
    EXPECT_EQ(parsed.error(), invalid("not JSON")) << text;
  }
  // No text at all, not even a buffer.
  EXPECT_EQ(parse_bounded_json(std::string_view()).error(), invalid("not JSON"));
}

}  // namespace
}  // namespace regscope
